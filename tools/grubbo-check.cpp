// grubbo-check FILE: reads a level exactly as the game does and tells its
// author what the game would make of it.
#include <cstdio>
#include <string>

#include "assignment/Assignment.h"
#include "assignment/AssignmentText.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using TKind = TAssignmentFailure::TKind;

struct TPlace {
    int line = 1;
    std::size_t column = 1;
};

// Where an offset of the joined text lies in the file.
TPlace PlaceOf(const TAssignmentLines &lines, std::size_t offset)
{
    TPlace last;
    std::size_t start = 0;
    for (int i = 0; i < AssignmentLineCount; ++i) {
        const std::size_t size = lines.lines[std::size_t(i)].size();
        if (offset < start + size)
            return {i + 1, offset - start + 1};
        if (size > 0)
            last = {i + 1, size + 1};
        start += size;
    }
    return last;
}

std::string Shown(unsigned char c)
{
    if (c >= 0x20 && c < 0x7F)
        return std::string(1, char(c));
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    return hex;
}

void Say(const std::string &text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

void ReportFailure(const TAssignmentLines &lines, const std::string &text, const TAssignmentFailure &f)
{
    const std::string quoted = "„" + f.path + "“";
    switch (f.kind) {
    case TKind::Syntax: {
        const TPlace place = PlaceOf(lines, f.offset);
        std::string what;
        switch (f.syntax) {
        case TJSONError::UnexpectedEnd: what = "text skončil uprostřed hodnoty"; break;
        case TJSONError::UnexpectedCharacter: what = "nečekaný znak „" + Shown(static_cast<unsigned char>(text[f.offset])) + "“"; break;
        case TJSONError::InvalidNumber: what = "neplatné číslo"; break;
        case TJSONError::InvalidEscape: what = "neplatná sekvence za zpětným lomítkem"; break;
        case TJSONError::None: break;
        }
        Say("Chyba: neplatný JSON na řádku " + std::to_string(place.line) + ", sloupci " +
            std::to_string(place.column) + ": " + what + ".");
        if (f.syntax == TJSONError::UnexpectedEnd && lines.more)
            Say("Objekt pokračuje za 28. řádkem; hra čte jen prvních 28 řádků souboru.");
        break;
    }
    case TKind::NoValue: Say("Chyba: soubor neobsahuje žádnou hodnotu (je prázdný nebo jen s mezerami)."); break;
    case TKind::RootNotObject: Say("Chyba: soubor neobsahuje objekt ve složených závorkách."); break;
    case TKind::Missing:
        Say("Chyba: chybí člen „" + f.member + "“ (při čtení " + quoted + "); na velikosti písmen záleží.");
        break;
    case TKind::NotObject: Say("Chyba: člen „" + f.member + "“ není objekt (při čtení " + quoted + ")."); break;
    case TKind::NotInteger:
        Say("Chyba: hodnotu " + quoted + " nelze přečíst jako celé číslo" +
            (f.path == "START.E" ? " (energie je celé číslo nebo text s celým číslem)." : "."));
        break;
    case TKind::None: break;
    }
}

void WarnAbout(const TAssignment &a)
{
    if (a.Columns > BoardCapacity)
        Say("Varování: SIRKA " + std::to_string(a.Columns) + " je větší než 20; hra desku omezí na 20 sloupců.");
    if (a.Rows > BoardCapacity)
        Say("Varování: VYSKA " + std::to_string(a.Rows) + " je větší než 20; hra desku omezí na 20 řádků.");
    const std::int32_t width = BoardExtent(a.Columns), height = BoardExtent(a.Rows);
    if (width < 1 || height < 1)
        Say("Varování: deska nemá žádné pole.");
    const auto outside = [&](std::int32_t x, std::int32_t y) { return x < 1 || x > width || y < 1 || y > height; };
    const std::string board = std::to_string(width) + " × " + std::to_string(height);
    if (outside(a.StartX, a.StartY))
        Say("Varování: start (" + std::to_string(a.StartX) + ", " + std::to_string(a.StartY) +
            ") leží mimo desku " + board + "; hráč nebude na desce.");
    if (outside(a.GoalX, a.GoalY))
        Say("Varování: cíl (" + std::to_string(a.GoalX) + ", " + std::to_string(a.GoalY) +
            ") leží mimo desku " + board + "; cíl se nezobrazí.");
    if (a.StartEnergy <= 0)
        Say("Varování: počáteční energie " + std::to_string(a.StartEnergy) +
            " není větší než 0; „game over.“ se nikdy nezobrazí.");
}

int Check(const std::string &fileName)
{
    TAssignmentLines lines;
    try {
        lines = ReadAssignmentLines(fileName);
    } catch (const EInOutError &error) {
        Say("Chyba: soubor nelze přečíst: " + std::string(error.what()) + ".");
        return 2;
    }
    const std::string text = JoinAssignmentLines(lines);
    TParseResult result = ParseAssignment(text);
    for (std::size_t i = 0; i < std::size(AssignmentPaths); ++i)
        std::printf("%s=%d\n", std::string(AssignmentPaths[i]).c_str(), *AssignmentField(result.assignment, i));
    if (!result.ok) {
        ReportFailure(lines, text, result.failure);
        return 1;
    }
    WarnAbout(result.assignment);
    return 0;
}

#ifdef _WIN32
std::string Utf8(const wchar_t *wide)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(std::size_t(n > 0 ? n - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), n, nullptr, nullptr);
    return text;
}
#endif

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t *argv[])
{
    SetConsoleOutputCP(CP_UTF8);
    if (argc != 2) {
        Say("Použití: grubbo-check SOUBOR");
        return 2;
    }
    return Check(Utf8(argv[1]));
}
#else
int main(int argc, char *argv[])
{
    if (argc != 2) {
        Say("Použití: grubbo-check SOUBOR");
        return 2;
    }
    return Check(argv[1]);
}
#endif

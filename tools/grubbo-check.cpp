// grubbo-check FILE...: reads levels exactly as the game does and tells
// their author what the game would make of them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assignment/Assignment.h"
#include "assignment/AssignmentText.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using TKind = TAssignmentFailure::TKind;

// One line, shared by the help and by the two messages about wrong use.
const char Usage[] = "Použití: grubbo-check [VOLBA]... SOUBOR...";

// The text starts with a line break, which leaves an empty line between it and the usage line
// printed before it. The exit codes listed here are the ones Check() and Run() return, so the two
// must change together.
const char Help[] = R"(
Přečte každý SOUBOR s úrovní přesně tak, jak ho čte hra Grubbo, a vypíše
sedm řádků SIRKA=, VYSKA=, START.X=, START.Y=, CIL.X=, CIL.Y= a START.E=
s hodnotami, které hra dostane; hodnota, kterou hra nepřečte, je 0.
Na standardní chybový výstup česky napíše, co selhalo a kde, a varuje
před tím, co hra udělá potichu (deska nad 20 polí, start nebo cíl mimo
desku, start na cíli, energie, která na cestu k cíli nestačí, ...).

Je-li souborů víc, stojí nad sedmi řádky každého z nich řádek
„==> SOUBOR <==“ a každá zpráva o něm začíná jeho jménem.
SOUBOR „-“ je standardní vstup, čtený podle stejných pravidel.

Volby:
  --help     vypíše tuto nápovědu a skončí
  --version  vypíše verzi a skončí
  --         vše za ním jsou jména souborů, i když začínají pomlčkou

Návratový kód (u více souborů ten nejhorší z nich):
  0  všech sedm hodnot se přečetlo (varování na něm nic nemění)
  1  čtení se zastavilo na chybě
  2  soubor nelze otevřít nebo přečíst, nebo chybné volby
)";

// Put before each message when there are several files.
std::string Prefix;

// Messages go to standard error and the values to standard output, so a script can read the values
// alone.
void Say(const std::string &text)
{
    // A terminal then shows each message after the values it speaks of.
    std::fflush(stdout);
    // The text is an argument and not the format, so a percent sign in a file name prints as it
    // is.
    std::fprintf(stderr, "%s%s\n", Prefix.c_str(), text.c_str());
}

// Both numbers count from 1. The column counts bytes, so a letter such as "Š" takes two.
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

// The character at an offset as the author typed it: a letter such as "Š"
// whole, a byte that starts no UTF-8 character in hexadecimal.
std::string Shown(std::string_view text, std::size_t offset)
{
    // The offset must lie inside the text. The cast matters where char is signed, since bytes from
    // 0x80 up would otherwise compare as negative.
    const unsigned char c = static_cast<unsigned char>(text[offset]);
    if (c >= 0x20 && c < 0x7F)
        return std::string(1, char(c));
    // The first byte tells how long the character is. Bytes that cannot start one get 0, such as
    // control characters, continuation bytes, C0 and C1.
    const std::size_t size = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    const std::string_view sequence = text.substr(offset, size);
    // substr() stops at the end of the text, so a character cut off there is too short and fails
    // the size test. For "Š", bytes C5 A0, the size is 2 and A0 has the top bits of a continuation
    // byte, so both bytes are returned.
    if (size > 0 && sequence.size() == size &&
        std::all_of(sequence.begin() + 1, sequence.end(), [](char b) { return (static_cast<unsigned char>(b) & 0xC0) == 0x80; }))
        return std::string(sequence);
    char hex[8];
    // The result is four characters and a terminator, such as \x09 for a tab, so the buffer has
    // room to spare.
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    return hex;
}

std::string Quoted(const std::string &text)
{
    return "„" + text + "“";
}

// A size as an author reads it: "16 MiB" rather than its bytes.
std::string SizeText(std::size_t bytes)
{
    // Only exact multiples are shortened, with the larger unit tried first, so nothing is rounded.
    // 16777216 bytes become "16 MiB", while 1536 stays in bytes.
    if (bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes % (1u << 10) == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bajtů";
}

// The result completes the sentence that Check() begins, so each text starts in lower case and
// brings its own full stop.
std::string FileError(const EInOutError &error)
{
    switch (error.Kind()) {
    case TFileError::NotFound: return "neexistuje.";
    case TFileError::PathNotFound: return "cesta k souboru neexistuje (některá složka na ní chybí nebo není složkou).";
    case TFileError::AccessDenied: return "přístup odepřen (chybí právo soubor číst, nebo ho zamkl jiný program).";
    case TFileError::IsDirectory: return "je to složka, ne soubor.";
    case TFileError::NotRegularFile:
        return "není obyčejný soubor (je to roura FIFO, soket nebo zařízení); hra čte jen obyčejné soubory.";
    case TFileError::InvalidName: return "neplatné jméno souboru (nebo je příliš dlouhé).";
    case TFileError::SymlinkLoop: return "příliš mnoho úrovní symbolických odkazů (odkazy nejspíš tvoří smyčku).";
    case TFileError::TooManyOpenFiles: return "je otevřeno příliš mnoho souborů.";
    case TFileError::SharingViolation: return "soubor právě používá jiný program.";
    // The limits come from the reader's own constants, so this message follows them if they
    // change.
    case TFileError::TooLarge:
        return "prvních " + std::to_string(AssignmentLineCount) + " řádků je delších než " +
               SizeText(AssignmentReadLimit) + "; hra takový soubor odmítne s chybou čtení.";
    case TFileError::ReadError: return "chyba při čtení z disku.";
    // An error with no text of its own leaves the switch and is reported in the system's words.
    case TFileError::Other: break;
    }
    return "systém hlásí „" + std::string(error.what()) + "“.";
}

// "1 krok", "3 kroky", "12 kroků".
std::string Steps(std::int32_t n)
{
    // Czech has one form for 1, one for 2 to 4 and one for the rest, which includes 0 and 22.
    return std::to_string(n) + (n == 1 ? " krok" : n >= 2 && n <= 4 ? " kroky" : " kroků");
}

// What a member should be called, when the file spells it otherwise.
std::string SpellingHint(const TAssignmentFailure &f)
{
    // Without a similar name in the file there is nothing to suggest, and the empty result can be
    // added to the message as it is. The hint below starts with a space because it follows a full
    // stop.
    if (f.spelledAs.empty())
        return "";
    std::string how;
    if (f.diacritics && f.otherCase)
        how = "jména členů se píší bez diakritiky a na velikosti písmen záleží";
    else if (f.diacritics)
        how = "jména členů se píší bez diakritiky";
    else
        how = "na velikosti písmen záleží";
    return " Soubor má " + Quoted(f.spelledAs) + ": " + how + ", správně je " + Quoted(f.member) + ".";
}

// The text must be the joined form of these same lines: the failure's offset counts in the text,
// and PlaceOf() finds it again by walking the lines.
void ReportFailure(const TAssignmentLines &lines, const std::string &text, const TAssignmentFailure &f)
{
    const std::string quoted = Quoted(f.path);
    switch (f.kind) {
    case TKind::Syntax: {
        // Without this case the BOM would be reported as an unexpected character. Shown() would
        // return it whole, as it is valid UTF-8, and the author would see empty quotes.
        if (f.offset == 0 && text.starts_with("\xEF\xBB\xBF")) {
            Say("Chyba: soubor začíná znakem BOM (bajty EF BB BF), který hra nepřečte. "
                "Uložte soubor v kódování UTF-8 bez BOM.");
            break;
        }
        const TPlace place = PlaceOf(lines, f.offset);
        std::string what;
        switch (f.syntax) {
        case TJSONError::UnexpectedEnd: what = "text skončil uprostřed hodnoty"; break;
        case TJSONError::UnexpectedCharacter:
            // The offset points at a real character here, which Shown() needs. A text that stops
            // too early has its own case above.
            what = "nečekaný znak " + Quoted(Shown(text, f.offset));
            if (static_cast<unsigned char>(text[f.offset]) >= 0x80)
                what += " (mimo uvozovky smí stát jen znaky ASCII)";
            break;
        case TJSONError::InvalidNumber: what = "neplatné číslo"; break;
        case TJSONError::InvalidEscape: what = "neplatná sekvence za zpětným lomítkem"; break;
        case TJSONError::None: break;
        }
        Say("Chyba: neplatný JSON na řádku " + std::to_string(place.line) + ", sloupci " +
            std::to_string(place.column) + ": " + what + ".");
        // Only when the text ran out can the lines that were not read be the cause, so the second
        // message needs both conditions.
        if (f.syntax == TJSONError::UnexpectedEnd && lines.more)
            Say("Objekt pokračuje za 28. řádkem; hra čte jen prvních 28 řádků souboru.");
        break;
    }
    case TKind::NoValue: Say("Chyba: soubor neobsahuje žádnou hodnotu (je prázdný nebo jen s mezerami)."); break;
    case TKind::RootNotObject: Say("Chyba: soubor neobsahuje objekt ve složených závorkách."); break;
    case TKind::Missing: Say("Chyba: chybí člen " + Quoted(f.member) + " (při čtení " + quoted + ")." + SpellingHint(f)); break;
    case TKind::NotObject: Say("Chyba: člen " + Quoted(f.member) + " není objekt (při čtení " + quoted + ")."); break;
    // Energy alone may also be written as text holding a whole number, so its message says more
    // than the others.
    case TKind::NotInteger:
        Say("Chyba: hodnotu " + quoted + " nelze přečíst jako celé číslo" +
            (f.path == "START.E" ? " (energie je celé číslo nebo text s celým číslem)." : "."));
        break;
    case TKind::OutOfRange:
        Say("Chyba: hodnota " + quoted + " se nevejde do 32 bitů; hra čte celá čísla od -2147483648 do 2147483647.");
        break;
    case TKind::None: break;
    }
}

// The values after a failure print 0, as the game has them; what the file
// holds there tells the author what it meant.
void ReportLaterValues(const TParseResult &result)
{
    // Without a parsed document, or with a root that is not an object, there are no members to
    // look up.
    if (!result.document || result.document->Root().Kind() != TJSONKind::Object)
        return;
    // The failure's path gives the position in the reading order. A path that is not one of the
    // known values gives no position to go on from, so no note is written.
    const auto failed = std::find(std::begin(AssignmentPaths), std::end(AssignmentPaths), result.failure.path);
    if (failed == std::end(AssignmentPaths))
        return;
    std::string held;
    // Starts one past the value that failed, which ReportFailure() has already dealt with.
    for (std::size_t i = std::size_t(failed - std::begin(AssignmentPaths)) + 1; i < std::size(AssignmentPaths); ++i) {
        TAssignmentFailure ignored;
        // Each value is read on its own, and one that cannot be read is left out of the note, so a
        // second mistake does not hide the good values after it.
        if (const std::optional<std::int32_t> value = ReadAssignmentValue(result.document->Root(), i, ignored))
            held += (held.empty() ? "" : ", ") + std::string(AssignmentPaths[i]) + "=" + std::to_string(*value);
    }
    if (!held.empty())
        Say("Poznámka: hra za chybou už nic nečte, proto jsou další hodnoty 0; soubor u nich má " + held + ".");
}

// Called only when the values were read without an error. It just prints, so a warning does not
// change the exit code.
void WarnAbout(const TAssignment &a)
{
    if (a.Columns > BoardCapacity)
        Say("Varování: SIRKA " + std::to_string(a.Columns) + " je větší než 20; hra desku omezí na 20 sloupců.");
    if (a.Rows > BoardCapacity)
        Say("Varování: VYSKA " + std::to_string(a.Rows) + " je větší než 20; hra desku omezí na 20 řádků.");
    // The checks below use these sizes and not the raw values, so they speak of the board that the
    // game will have.
    const std::int32_t width = BoardExtent(a.Columns), height = BoardExtent(a.Rows);
    if (width < 1 || height < 1)
        Say("Varování: deska nemá žádné pole.");
    // Cells count from 1, so on a board 20 wide 20 is inside and 21 outside. On a board with no
    // cells each position is outside, so both warnings below follow.
    const auto outside = [&](std::int32_t x, std::int32_t y) { return x < 1 || x > width || y < 1 || y > height; };
    const std::string board = std::to_string(width) + " × " + std::to_string(height);
    const bool startOn = !outside(a.StartX, a.StartY), goalOn = !outside(a.GoalX, a.GoalY);
    if (!startOn)
        Say("Varování: start (" + std::to_string(a.StartX) + ", " + std::to_string(a.StartY) +
            ") leží mimo desku " + board + "; hráč nebude na desce.");
    if (!goalOn)
        Say("Varování: cíl (" + std::to_string(a.GoalX) + ", " + std::to_string(a.GoalY) +
            ") leží mimo desku " + board + "; cíl se nezobrazí.");
    if (a.StartEnergy <= 0)
        Say("Varování: počáteční energie " + std::to_string(a.StartEnergy) +
            " není větší než 0; „game over.“ se nikdy nezobrazí.");
    // The number of steps means something only when both cells are on the board. This also keeps
    // the subtraction below within small numbers.
    if (!startOn || !goalOn)
        return;
    // Both cells lie on a board of at most 20 × 20, so nothing overflows.
    const std::int32_t steps = std::abs(a.GoalX - a.StartX) + std::abs(a.GoalY - a.StartY);
    if (steps == 0)
        Say("Varování: start a cíl jsou stejné pole (" + std::to_string(a.StartX) + ", " + std::to_string(a.StartY) +
            "); vlajka cíle zakryje hráče až do jeho prvního kroku.");
    // The walk is the sum of both distances. From (1, 1) to (4, 3) it is 3 + 2 = 5 steps, so
    // energy 4 brings the warning and energy 5 does not.
    if (a.StartEnergy > 0 && steps > a.StartEnergy)
        Say("Varování: cíl je od startu " + Steps(steps) + " (|dx| + |dy|), ale energie " +
            std::to_string(a.StartEnergy) + " vystačí jen na " + Steps(a.StartEnergy) +
            "; „game over.“ přijde dřív, než hráč do cíle dojde.");
    // Even a walk through every cell then leaves energy over.
    if (a.StartEnergy > width * height)
        Say("Varování: energie " + std::to_string(a.StartEnergy) + " je větší než počet polí desky " + board + " (" +
            std::to_string(width * height) + "); vystačí i na cestu přes všechna pole, takže hráče nijak neomezí.");
}

// Checks one file, "-" being standard input; the exit code it deserves.
int Check(const std::string &fileName)
{
    TAssignmentLines lines;
    // Only the reading can end with code 2. A file that was read but is wrong inside is handled
    // further down and gives 1.
    try {
        if (fileName == "-") {
            TStandardInput input;
            lines = ReadAssignmentLines(input);
        } else {
            lines = ReadAssignmentLines(fileName);
        }
    } catch (const EInOutError &error) {
        Say("Chyba: soubor nelze přečíst: " + FileError(error));
        return 2;
    }
    const std::string text = JoinAssignmentLines(lines);
    TParseResult result = ParseAssignment(text);
    // The values are printed before the result is looked at, so a failed file still gives its
    // lines, with 0 where the game has 0.
    for (std::size_t i = 0; i < std::size(AssignmentPaths); ++i)
        std::printf("%s=%d\n", std::string(AssignmentPaths[i]).c_str(), *AssignmentField(result.assignment, i));
    if (!result.ok) {
        ReportFailure(lines, text, result.failure);
        ReportLaterValues(result);
        return 1;
    }
    WarnAbout(result.assignment);
    return 0;
}

// Goes through the whole command line first and reads files only afterwards, so an unknown option
// behind a file name stops the run before any file is checked. Options act in the order given:
// whichever of the help, the version or an unknown option comes first decides.
int Run(const std::vector<std::string> &args)
{
    std::vector<std::string> files;
    bool options = true;
    for (const std::string &arg : args) {
        // Only the first "--" is taken as the end of the options. A second one is already a file
        // name.
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--help") {
            std::printf("%s\n%s", Usage, Help);
            return 0;
        } else if (options && arg == "--version") {
            std::printf("grubbo-check %s\n", GRUBBO_VERSION);
            // A single "-" is one character long and so passes on as a file name, which Check()
            // takes as standard input.
            return 0;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            Say("Chyba: neznámá volba " + Quoted(arg) + ".");
            Say(std::string(Usage) + "\nVíc řekne „grubbo-check --help“.");
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        Say(std::string(Usage) + "\nVíc řekne „grubbo-check --help“.");
        return 2;
    }
    // A single file gets no heading and no prefix, so its output is just the values and the plain
    // messages.
    if (files.size() == 1)
        return Check(files[0]);
    // The codes grow with how bad the result is, so the largest one stands for the run: 0, 2 and 1
    // give 2.
    int worst = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Only the heading and the prefix use the readable name. Check() still gets the "-"
        // itself.
        const std::string name = files[i] == "-" ? "standardní vstup" : files[i];
        std::printf("%s==> %s <==\n", i > 0 ? "\n" : "", name.c_str());
        // Say() reads this, so it must be set before Check() writes its first message about the
        // file.
        Prefix = name + ": ";
        worst = std::max(worst, Check(files[i]));
    }
    return worst;
}

#ifdef _WIN32
std::string Utf8(const wchar_t *wide)
{
    // With a length of -1 the count includes the terminating zero, so the string is made one
    // shorter. "Š" gives 3 and a string of 2 bytes.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(std::size_t(n > 0 ? n - 1 : 0), '\0');
    // The final zero lands on the string's own terminator. If the first call failed, n is 0,
    // nothing is written and the result is empty.
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), n, nullptr, nullptr);
    return text;
}
#endif

} // namespace

#ifdef _WIN32
// Windows hands the arguments over in UTF-16 here, so a file name keeps letters that the system's
// code page does not have. The rest of the program works in UTF-8.
int wmain(int argc, wchar_t *argv[])
{
    // The messages are UTF-8 bytes, and a console set to another code page would show the Czech
    // letters wrongly.
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Utf8(argv[i]));
    return Run(args);
}
#else
int main(int argc, char *argv[])
{
    // The first argument is the program's own name and is left out.
    return Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif

// Reading a level: the 28-line text reader, the lenient JSON reader, the
// value readings and the seven lookups.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "assignment/Assignment.h"
#include "assignment/AssignmentText.h"
#include "assignment/IntText.h"
#include "assignment/Json.h"

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#ifdef Q_OS_LINUX
// Every allocation of this test counted, to see what a document holds. (A
// Windows DLL keeps its own operator new, so there it cannot be counted.)
namespace {
// The sum of the sizes asked for, without the headers. Atomic, as allocations may come from
// several threads.
std::atomic<std::size_t> liveBytes{0};
// A full maximum alignment, though just a size is stored there, so that the address handed out is
// aligned as well as malloc's own.
constexpr std::size_t header = alignof(std::max_align_t);
} // namespace

// Keeps the requested size in front of the block, where operator delete finds it again. With 16
// for `header`, a request for 100 bytes takes 116 from malloc, adds 100 to liveBytes and returns
// the address 16 bytes in.
void *operator new(std::size_t size)
{
    void *block = std::malloc(size + header);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t *>(block) = size;
    liveBytes += size;
    return static_cast<char *>(block) + header;
}

void operator delete(void *p) noexcept
{
    // Deleting null is allowed and has no header to step back to.
    if (!p)
        return;
    void *block = static_cast<char *>(p) - header;
    // The size has to be read before free() gives the block away.
    liveBytes -= *static_cast<std::size_t *>(block);
    std::free(block);
}

// The passed size is ignored: the stored one is what operator new added, so the count stays
// balanced.
void operator delete(void *p, std::size_t) noexcept
{
    operator delete(p);
}
#endif

namespace {

// Both arguments go in as raw JSON text, so a row can pass a string, a word or an object as easily
// as a number: "\"$A\"" gives "SIRKA": "$A". The other values are fixed at 4, 1, 2, 3 and 4.
QByteArray Level(const QByteArray &columns, const QByteArray &energy = "5")
{
    return "{\"SIRKA\": " + columns + ", \"VYSKA\": 4, \"START\": {\"X\": 1, \"Y\": 2, \"E\": " + energy +
           "}, \"CIL\": {\"X\": 3, \"Y\": 4}}";
}

// In the order in which the values are expected to be read, energy last. A reading that stops
// early therefore shows as a list whose tail is zeros.
QList<int> Values(const TAssignment &a)
{
    return {a.Columns, a.Rows, a.StartX, a.StartY, a.GoalX, a.GoalY, a.StartEnergy};
}

} // namespace

// Qt Test runs a slot once for each row that the slot with the same name and _data added. The
// temporary folder is shared by the whole run, and Write() replaces level.json each time unless
// given another name.
class TestAssignment : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString Write(const QByteArray &bytes, const QString &name = QStringLiteral("level.json"))
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        // The QFile is closed on return, so the bytes are on disk before the caller opens the
        // path.
        return file.fileName();
    }

private slots:
    void lines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines"); // the first lines; the rest are empty
        QTest::addColumn<bool>("more");
        QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"} << false;
        QTest::newRow("CR") << QByteArray("a\rb") << QStringList{"a", "b"} << false;
        QTest::newRow("CRLF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"} << false;
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"} << false;
        // The first CR is an end by itself, and the second pairs with the LF: two ends, with one
        // empty line between them.
        QTest::newRow("CR CR") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"} << false;
        // The length 6 is given because the text holds a NUL, at which a plain C string would
        // stop.
        QTest::newRow("tabs and control bytes stay") << QByteArray("\ta\x01\x7F\0b", 6) << QStringList{QString::fromLatin1("\ta\x01\x7F\0b", 6)} << false;
        // The literal is split because c and d are hex digits and would be taken into the \x1A
        // escape. The later line "ef" is lost as well, and `more` stays false.
        QTest::newRow("1A ends the file") << QByteArray("ab\x1A" "cd\nef") << QStringList{"ab"} << false;
        QTest::newRow("1A after a line end") << QByteArray("ab\n\x1A\nzz") << QStringList{"ab"} << false;
        QTest::newRow("empty") << QByteArray() << QStringList{} << false;
        QByteArray many;
        QStringList first;
        for (int i = 1; i <= 30; ++i) {
            many += QByteArray::number(i) + "\n";
            if (i <= 28)
                first << QString::number(i);
        }
        QTest::newRow("30 lines") << many << first << true;
        // Cuts before "29", leaving 1 to 28 each with its LF. The LF after the 28th line must not
        // count as the start of another.
        QByteArray exact = many.left(many.indexOf("29\n"));
        QTest::newRow("exactly 28 lines") << exact << first << false;
        // The 1A stands where a 29th line would begin, so nothing follows and `more` is false.
        QTest::newRow("28 lines then 1A") << exact + "\x1A" "29" << first << false;
    }
    void lines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(bool, more);
        const TAssignmentLines read = ReadAssignmentLines(QFile::encodeName(Write(bytes)).toStdString());
        // Goes over all the line slots, so those past the expected lines are checked to be empty.
        // The explicit size keeps NULs in the comparison.
        for (int i = 0; i < AssignmentLineCount; ++i)
            QCOMPARE(QString::fromLatin1(read.lines[i].data(), qsizetype(read.lines[i].size())), i < lines.size() ? lines[i] : QString());
        QCOMPARE(read.more, more);
    }

    // Joining drops the line ends and puts nothing in their place, so 1 and 2 on separate lines
    // become 12. The byte-order mark is kept, and it is the JSON parser that refuses it.
    void textIsJoinedUnchanged()
    {
        const QByteArray bytes = "\xEF\xBB\xBF{\"A\":\n1\r\n2}\r\n";
        QCOMPARE(QByteArray::fromStdString(ReadAssignmentText(Write(bytes).toStdString())), QByteArray("\xEF\xBB\xBF{\"A\":12}"));
    }

    // The expected messages differ by system: a missing folder has its own message on Windows,
    // while on Unix it reads the same as a missing file.
    void openErrors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QStringLiteral("nothing-here.json") << QStringLiteral("File not found");
        QTest::newRow("directory") << QStringLiteral(".") << QStringLiteral("Access denied");
#ifdef Q_OS_WIN
        QTest::newRow("missing folder") << QStringLiteral("no-folder/level.json") << QStringLiteral("Path not found");
        QTest::newRow("forbidden characters") << QStringLiteral("a<b>?.json") << QStringLiteral("Invalid filename");
#else
        QTest::newRow("missing folder") << QStringLiteral("no-folder/level.json") << QStringLiteral("File not found");
        // Unix file systems commonly limit one name to 255 bytes, which 300 exceeds.
        QTest::newRow("name too long") << QString(300, u'n') << QStringLiteral("Invalid filename");
        QTest::newRow("symbolic link loop") << QStringLiteral("loop.json") << QStringLiteral("Too many levels of symbolic links");
        QTest::newRow("socket") << QStringLiteral("socket.json") << QStringLiteral("Not a regular file");
#endif
    }
    void openErrors()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
#ifdef Q_OS_UNIX
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // A link that points to itself can never be resolved. One already there serves as well,
        // hence EEXIST.
        if (name == QStringLiteral("loop.json"))
            QVERIFY(symlink(path.constData(), path.constData()) == 0 || errno == EEXIST);
        if (name == QStringLiteral("socket.json")) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // Strictly less, so that at least one zero byte from the initialiser is left to end
            // the path.
            QVERIFY(std::size_t(path.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(fd >= 0);
            // bind() refuses a name that already exists.
            unlink(path.constData());
            // The result is kept and checked after close(), because a failing QVERIFY returns at
            // once and would leave the descriptor open. The socket's name stays in the folder
            // after the close, which is what the reader then meets.
            const bool bound = bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
            close(fd);
            QVERIFY(bound);
        }
#endif
        try {
            ReadAssignmentText(QFile::encodeName(dir.filePath(name)).toStdString());
            // QFAIL records the failure and returns; it does not throw, so the handler below sees
            // just the reader's error.
            QFAIL("no error");
        } catch (const EInOutError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }

    void longPathIsOpenedAsGiven()
    {
        QString folder = dir.path();
        // The current length is part of each name. The path grows past 300 characters while each
        // folder name stays short, so it is the whole path that is long and not one name.
        while (folder.size() < 300)
            folder += QStringLiteral("/a-rather-long-folder-name-%1").arg(folder.size());
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/level.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Level("7"));
        // Flushes the level to disk before it is read back through another handle.
        file.close();
        QVERIFY(path.size() > 255);
        QCOMPARE(ParseAssignment(ReadAssignmentText(QFile::encodeName(path).toStdString())).assignment.Columns, 7);
    }

    // Rows marked None include forms that standard JSON forbids, such as single quotes, bare names
    // and leading zeros. The others fix which error is reported, not just that there is one.
    void json_data()
    {
        using E = TJSONError;
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<TJSONError>("error");
        QTest::newRow("standard") << QByteArray("{\"a\": [1, -2.5e3, \"x\", true, false, null, {}]}") << E::None;
        QTest::newRow("single quotes") << QByteArray("{'a': 'it\"s'}") << E::None;
        QTest::newRow("bare names") << QByteArray("{_a1: 1, B: 2}") << E::None;
        QTest::newRow("words in any case") << QByteArray("{\"a\": TRUE, \"b\": False, \"c\": nULL}") << E::None;
        QTest::newRow("leading zeros") << QByteArray("{\"a\": 007}") << E::None;
        QTest::newRow("leading point") << QByteArray("{\"a\": .5, \"b\": -.5}") << E::None;
        QTest::newRow("exponents after a fraction") << QByteArray("{\"a\": .5e1, \"b\": 0.5e1, \"c\": -.5E-1}") << E::None;
        QTest::newRow("raw control characters in a string") << QByteArray("{\"a\": \"x\ty\x01\"}") << E::None;
        QTest::newRow("UTF-8 in a string") << QByteArray("{\"a\": \"\xC5\xBE\"}") << E::None;
        QTest::newRow("escapes") << QByteArray("{\"a\": \"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\"}") << E::None;
        // Parsing ends with the root value, so what follows is not looked at, however malformed.
        QTest::newRow("text after the value") << QByteArray("{\"a\": 1} this is ignored ,]}") << E::None;
        QTest::newRow("blanks and tabs") << QByteArray(" \t{ \"a\" \t: 1 } ") << E::None;
        QTest::newRow("comment") << QByteArray("{\"a\": 1 /* c */}") << E::UnexpectedCharacter;
        QTest::newRow("line comment") << QByteArray("{// c\n\"a\": 1}") << E::UnexpectedCharacter;
        QTest::newRow("trailing comma in object") << QByteArray("{\"a\": 1,}") << E::UnexpectedCharacter;
        QTest::newRow("trailing comma in array") << QByteArray("{\"a\": [1,]}") << E::UnexpectedCharacter;
        QTest::newRow("plus before a number") << QByteArray("{\"a\": +1}") << E::UnexpectedCharacter;
        QTest::newRow("unknown escape") << QByteArray("{\"a\": \"\\x41\"}") << E::InvalidEscape;
        // Single quotes may delimit a string, but \' is still not an accepted escape.
        QTest::newRow("escaped single quote") << QByteArray("{'a': 'it\\'s'}") << E::InvalidEscape;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"a\": 1}") << E::UnexpectedCharacter;
        QTest::newRow("high byte in a name") << QByteArray("{\xC5\xBE: 1}") << E::UnexpectedCharacter;
        QTest::newRow("unclosed") << QByteArray("{\"a\": 1") << E::UnexpectedEnd;
        QTest::newRow("unclosed string") << QByteArray("{\"a\": \"1}") << E::UnexpectedEnd;
        QTest::newRow("missing colon") << QByteArray("{\"a\" 1}") << E::UnexpectedCharacter;
        QTest::newRow("number as name") << QByteArray("{1: 2}") << E::UnexpectedCharacter;
        QTest::newRow("sign alone") << QByteArray("{\"a\": -}") << E::InvalidNumber;
        QTest::newRow("exponent without digits") << QByteArray("{\"a\": 1e}") << E::InvalidNumber;
        // A point needs a digit after it, though none before it: .5 is accepted above and 1. is
        // not.
        QTest::newRow("ends in its point") << QByteArray("{\"a\": 1.}") << E::InvalidNumber;
        QTest::newRow("zero ends in its point") << QByteArray("{\"a\": 0.}") << E::InvalidNumber;
        QTest::newRow("negative ends in its point") << QByteArray("{\"a\": [-1.]}") << E::InvalidNumber;
        QTest::newRow("point alone") << QByteArray("{\"a\": -.}") << E::InvalidNumber;
        QTest::newRow("point before the exponent") << QByteArray("{\"a\": 1.e1}") << E::InvalidNumber;
        // The same unfinished number as above, but here the text runs out first, so the error is
        // UnexpectedEnd and not InvalidNumber.
        QTest::newRow("point at the end of the text") << QByteArray("{\"a\": 1.") << E::UnexpectedEnd;
        // The whole object is parsed before any lookup, so a bad number fails the level even in a
        // member that is not used.
        QTest::newRow("in a member nobody looks up") << QByteArray("{\"NAZEV\": 2., \"SIRKA\": 10}") << E::InvalidNumber;
        QTest::newRow("unfinished word") << QByteArray("{\"a\": tru}") << E::UnexpectedCharacter;
        // NUL is not a blank. Were it skipped, this text would count as holding no value and give
        // no error.
        QTest::newRow("NUL bytes") << QByteArray(8, '\0') << E::UnexpectedCharacter;
    }
    void json()
    {
        QFETCH(QByteArray, text);
        QFETCH(TJSONError, error);
        const TJSONParse parse = ParseJSON(text.toStdString());
        QCOMPARE(parse.error, error);
        // Holds for these rows, which all contain something other than blanks; a blank text has
        // neither error nor document, as the next test shows.
        QCOMPARE(parse.document != nullptr, error == TJSONError::None);
    }

    // A caller cannot rely on the error alone: None may come with a null document, which has to be
    // tested before Root() is called.
    void noValueIsNoDocumentAndNoError()
    {
        for (const char *text : {"", "   ", "\t \t"}) {
            const TJSONParse parse = ParseJSON(text);
            QCOMPARE(parse.error, TJSONError::None);
            QVERIFY(!parse.document);
        }
    }

    // A million open arrays would exhaust the stack of a parser that called itself for each level.
    void deepNestingNeedsNoStack()
    {
        const std::string deep = "{\"a\":" + std::string(1000000, '[') + std::string(1000000, ']') + "}";
        TJSONParse parse = ParseJSON(deep);
        QCOMPARE(parse.error, TJSONError::None);
        QCOMPARE(parse.document->Root().FindPath("a")->Kind(), TJSONKind::Array);
        // Destroys the tree inside the test, since freeing it level by level through nested
        // destructors would overflow the stack just as parsing could.
        parse.document.reset();
        QCOMPARE(ParseJSON("{\"a\":" + std::string(1000000, '[')).error, TJSONError::UnexpectedEnd);
    }

#ifdef Q_OS_LINUX
    void clearGivesTheMemoryBack()
    {
        // A member nested a million levels deep, as the read bound admits.
        const std::string text = "{\"DEEP\": " + std::string(1000000, '[') + std::string(1000000, ']') +
                                 ", \"NAME\": \"" + std::string(100000, 'x') + "\"}";
        // Taken after the text is built, so that the text is not counted as part of the document.
        const std::size_t before = liveBytes;
        TJSONParse parse = ParseJSON(text);
        QVERIFY(parse.document);
        // At least 16 bytes for each of the million levels. It also shows that the parser's
        // allocations reach the counter; without that, the check after Clear() would prove
        // nothing.
        QVERIFY(liveBytes - before > 16000000);
        parse.document->Clear();
        // Allows for the small document object that stays alive. The difference is unsigned, so a
        // count below `before` would wrap to a huge number and fail too.
        QVERIFY2(liveBytes - before < 1024, qPrintable(QString::number(liveBytes - before)));
        // A cleared document is still usable: its root is an empty object, and names it held
        // before are not found.
        const TJSONValue root = parse.document->Root();
        QCOMPARE(root.Kind(), TJSONKind::Object);
        QVERIFY(!root.Member("DEEP"));
        QVERIFY(!root.Member("NAME"));
    }
#endif

    // Of two members with the same name the last wins, so A.B is 2. Names are case-sensitive, and
    // a path that goes on through a number, as C.X does, finds nothing.
    void lookups()
    {
        const TJSONParse parse = ParseJSON("{\"A\": {\"B\": 1, \"B\": 2}, \"C\": 3, \"a\": 4}");
        const TJSONValue root = parse.document->Root();
        QCOMPARE(*root.FindPath("A.B")->AsInteger(), 2);
        QCOMPARE(*root.FindPath("a")->AsInteger(), 4);
        QVERIFY(!root.FindPath("A.b"));
        QVERIFY(!root.FindPath("C.X"));
        QVERIFY(!root.FindPath("D"));
    }

    // Puts each value in as SIRKA. No row expects a real -999, so that number is free to mark a
    // failure.
    void integers_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("columns"); // -999: the reading fails
        QTest::newRow("10") << QByteArray("10") << 10;
        QTest::newRow("10.0") << QByteArray("10.0") << 10;
        // Halves go to the even neighbour: 9.5 and 10.5 both give 10, and 11.5 gives 12.
        QTest::newRow("9.5 to even") << QByteArray("9.5") << 10;
        QTest::newRow("10.5 to even") << QByteArray("10.5") << 10;
        QTest::newRow("11.5 to even") << QByteArray("11.5") << 12;
        QTest::newRow("-2.5 to even") << QByteArray("-2.5") << -2;
        QTest::newRow("-3.5 to even") << QByteArray("-3.5") << -4;
        QTest::newRow("exponent") << QByteArray("1e1") << 10;
        // Too small for a double, yet read as 0 and not refused; 1e400, too large for one, fails
        // below.
        QTest::newRow("tiny") << QByteArray("1e-400") << 0;
        QTest::newRow("leading point, exponent") << QByteArray(".5e1") << 5;
        QTest::newRow("fraction, exponent") << QByteArray("0.5e1") << 5;
        QTest::newRow("leading zeros") << QByteArray("00012") << 12;
        // The range is judged from the digits and the exponent together.
        QTest::newRow("10^395 in 401 digits") << "1" + QByteArray(400, '0') + ".0e-5" << -999;
        QTest::newRow("-10^395 in 401 digits") << "-1" + QByteArray(400, '0') + ".0e-5" << -999;
        // The digits stand for 10^-401, and the exponent raises that to 10^-396, which rounds to
        // 0.
        QTest::newRow("10^-396 after 400 zeros") << "0." + QByteArray(400, '0') + "1e+5" << 0;
        // 10^400 does not fit a double, but times 10^-400 it is exactly 1. Converting the digits
        // first and scaling afterwards would lose it.
        QTest::newRow("401 digits cancelled by the exponent") << "1" + QByteArray(400, '0') + ".0e-400" << 1;
        // The 7 stands at 10^-401, and the exponent 401 brings it back to 7.
        QTest::newRow("400 zeros cancelled by the exponent") << "0." + QByteArray(400, '0') + "7e401" << 7;
        // 999 zeros and a 1 are still the exponent 1, so the value is 10; the length of an
        // exponent says nothing about its size.
        QTest::newRow("exponent of 1000 digits") << "1e" + QByteArray(999, '0') + "1" << 10;
        QTest::newRow("exponent beyond 64 bits") << QByteArray("1e99999999999999999999999") << -999;
        QTest::newRow("negative exponent beyond 64 bits") << QByteArray("1e-99999999999999999999999") << 0;
        QTest::newRow("string") << QByteArray("\"10\"") << 10;
        QTest::newRow("string after blank") << QByteArray("\" 10\"") << 10;
        QTest::newRow("string after tabs") << QByteArray("\"\t\t10\"") << 10;
        QTest::newRow("dollar hex") << QByteArray("\"$A\"") << 10;
        QTest::newRow("0x hex") << QByteArray("\"0xA\"") << 10;
        QTest::newRow("0X hex") << QByteArray("\"0Xa\"") << 10;
        QTest::newRow("x hex") << QByteArray("\"xA\"") << 10;
        QTest::newRow("X hex") << QByteArray("\"XA\"") << 10;
        QTest::newRow("binary") << QByteArray("\"%1010\"") << 10;
        QTest::newRow("octal") << QByteArray("\"&12\"") << 10;
        QTest::newRow("signed hex") << QByteArray("\"-$10\"") << -16;
        QTest::newRow("plus in a string") << QByteArray("\"+10\"") << 10;
        QTest::newRow("true") << QByteArray("true") << 1;
        QTest::newRow("false") << QByteArray("FALSE") << 0;
        QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
        QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483648LL);
        // 253 blanks and two digits make 255 bytes, the longest string accepted. The row with 254
        // blanks makes 256 and fails.
        QTest::newRow("255 bytes") << QByteArray("\"") + QByteArray(253, ' ') + "10\"" << 10;
        // Blanks are skipped before the digits but not after them.
        QTest::newRow("blank after digits") << QByteArray("\"10 \"") << -999;
        QTest::newRow("empty string") << QByteArray("\"\"") << -999;
        QTest::newRow("sign alone") << QByteArray("\"-\"") << -999;
        QTest::newRow("prefix alone") << QByteArray("\"0x\"") << -999;
        QTest::newRow("dollar alone") << QByteArray("\"$\"") << -999;
        QTest::newRow("bad binary digit") << QByteArray("\"%102\"") << -999;
        QTest::newRow("256 bytes") << QByteArray("\"") + QByteArray(254, ' ') + "10\"" << -999;
        QTest::newRow("above 32 bits") << QByteArray("2147483648") << -999;
        // Hex 80000000 is 2147483648, one above the largest int. It must fail and not wrap round
        // to a negative number.
        QTest::newRow("text above 32 bits") << QByteArray("\"$80000000\"") << -999;
        QTest::newRow("huge") << QByteArray("123456789012345678901234567890") << -999;
        // The whole part fits, but the half rounds to the even 2147483648, which does not.
        QTest::newRow("fraction above 32 bits") << QByteArray("2147483647.5") << -999;
        QTest::newRow("overflowing exponent") << QByteArray("1e400") << -999;
        QTest::newRow("null") << QByteArray("null") << -999;
        QTest::newRow("object") << QByteArray("{}") << -999;
        QTest::newRow("array") << QByteArray("[10]") << -999;
    }
    void integers()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, columns);
        const TParseResult result = ParseAssignment(Level(value).toStdString());
        QCOMPARE(result.ok, columns != -999);
        // A value that cannot be read leaves its field at 0.
        QCOMPARE(result.assignment.Columns, columns == -999 ? 0 : columns);
        // The failure names the path of the lookup that failed, here the first one.
        if (columns == -999)
            QCOMPARE(result.failure.path, std::string("SIRKA"));
    }

    // E is read more strictly than SIRKA: 25.0 and true fail here, while SIRKA takes 10.0 as 10
    // and true as 1. Strings with leading blanks or a hex prefix are accepted by both.
    void energy_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("energy"); // -999: the reading fails
        QTest::newRow("number") << QByteArray("25") << 25;
        QTest::newRow("string") << QByteArray("\"25\"") << 25;
        QTest::newRow("string after blanks") << QByteArray("\"  25\"") << 25;
        QTest::newRow("negative") << QByteArray("-3") << -3;
        QTest::newRow("leading zeros") << QByteArray("007") << 7;
        QTest::newRow("hex string") << QByteArray("\"$19\"") << 25;
        QTest::newRow("25.0") << QByteArray("25.0") << -999;
        QTest::newRow("true") << QByteArray("true") << -999;
        QTest::newRow("blank after") << QByteArray("\"25 \"") << -999;
        QTest::newRow("null") << QByteArray("null") << -999;
        QTest::newRow("above 32 bits") << QByteArray("99999999999") << -999;
    }
    void energy()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, energy);
        const TParseResult result = ParseAssignment(Level("10", value).toStdString());
        QCOMPARE(result.ok, energy != -999);
        // The other six values are expected even when the energy fails, because it is read last
        // and a failure does not clear what was read before it.
        QCOMPARE(Values(result.assignment), (QList<int>{10, 4, 1, 2, 3, 4, energy == -999 ? 0 : energy}));
    }

    void fractionsReadAsText()
    {
        const TJSONParse parse = ParseJSON("[2.5, true, false, -7, 0, -0]");
        QList<QString> texts;
        // Index 0 is the root array itself, so its six elements are 1 to 6 in the order of the
        // text.
        for (std::uint32_t i = 1; i <= 6; ++i)
            texts << QString::fromStdString(*TJSONValue(parse.document.get(), i).AsText());
        // A fraction comes out in exponent form and the words with a capital, neither of which is
        // integer text. Minus zero loses its sign.
        QCOMPARE(texts, (QList<QString>{"2.5E+00", "True", "False", "-7", "0", "0"}));
    }

    void assignments_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<int>>("values");
        const QList<int> all{10, 4, 1, 2, 3, 4, 5};
        // Expected when nothing could be looked up or the first lookup failed.
        const QList<int> none{0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("one line") << Level("10") << true << all;
        QTest::newRow("three lines") << QByteArray("{\"SIRKA\": 10, \"VYSKA\": 4,\n\"START\": {\"X\": 1, \"Y\": 2, \"E\": 5},\r\n\"CIL\": {\"X\": 3, \"Y\": 4}}") << true << all;
        // One piece per line, to reach the reader's limit of 28 lines exactly.
        const QByteArray spread = QByteArrayList{"{", "\"SIRKA\"", ":", "10", ",", "\"VYSKA\"", ":", "4", ",", "\"START\"", ":", "{",
                                                 "\"X\"", ":", "1", ",", "\"Y\": 2,", "\"E\"", ":", "5", "}", ",", "\"CIL\"", ":", "{\"X\": 3,",
                                                 "\"Y\": 4", "}", "}"}.join('\n');
        // 28 pieces joined have 27 line ends between them; this guards the two rows below against
        // an edit that changes the number of pieces.
        QCOMPARE(spread.count('\n'), 27);
        QTest::newRow("exactly 28 lines") << spread << true << all;
        QTest::newRow("29 lines are cut") << "\n" + spread << false << none;
        QTest::newRow("text after the object") << Level("10") + "\n# not JSON at all ]]]" << true << all;
        // 1 and 0 stand on two lines and are joined to 10 before the parser sees them.
        QTest::newRow("digits joined across lines") << QByteArray("{\"SIRKA\": 1\n0, \"VYSKA\": 4, \"START\": {\"X\": 1, \"Y\": 2, \"E\": 5}, \"CIL\": {\"X\": 3, \"Y\": 4}}") << true << all;
        QTest::newRow("empty") << QByteArray() << false << none;
        QTest::newRow("blanks") << QByteArray("  \n\t\n ") << false << none;
        QTest::newRow("starts with 1A") << "\x1A" + Level("10") << false << none;
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + Level("10") << false << none;
        // An array is a valid document, but it has no member SIRKA, so the first lookup already
        // fails.
        QTest::newRow("root not an object") << QByteArray("[1, 2]") << false << none;
        QTest::newRow("lower-case name") << QByteArray(Level("10")).replace("SIRKA", "sirka") << false << none;
        // The reading stops at the first value it cannot find. The energy stays 0 although START
        // holds E, because E is looked up after the goal.
        QTest::newRow("CIL missing") << QByteArray("{\"SIRKA\": 10, \"VYSKA\": 4, \"START\": {\"X\": 1, \"Y\": 2, \"E\": 5}}") << false << QList<int>{10, 4, 1, 2, 0, 0, 0};
        QTest::newRow("CIL not an object") << QByteArray(Level("10")).replace("\"CIL\": {\"X\": 3, \"Y\": 4}", "\"CIL\": 3") << false << QList<int>{10, 4, 1, 2, 0, 0, 0};
        QTest::newRow("E missing") << QByteArray(Level("10")).replace(", \"E\": 5", "") << false << QList<int>{10, 4, 1, 2, 3, 4, 0};
        // mid(1) drops the opening brace of the usual level, so SIRKA is first 3 and then 10; the
        // later one counts.
        QTest::newRow("SIRKA twice") << QByteArray("{\"SIRKA\": 3, " + Level("10").mid(1)) << true << all;
        QTest::newRow("quoted and bare names") << QByteArray("{'SIRKA': 10, VYSKA: 4, START: {X: 1, 'Y': 2, \"E\": '5'}, CIL: {X: 3, Y: 4}}") << true << all;
        QTest::newRow("extra members") << QByteArray("{\"NAZEV\": \"x\", " + Level("10").mid(1)).replace("\"Y\": 4}", "\"Y\": 4, \"Z\": [1]}") << true << all;
    }
    void assignments()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, ok);
        QFETCH(QList<int>, values);
        // The whole path a level takes: bytes in a file, lines joined to one text, JSON, and then
        // the seven values.
        const TParseResult result = ParseAssignment(ReadAssignmentText(QFile::encodeName(Write(file)).toStdString()));
        QCOMPARE(result.ok, ok);
        QCOMPARE(Values(result.assignment), values);
    }

    // `parsed` and `document` answer different questions. "[1]" gives both, though it is no level;
    // blanks count as parsed but give no document; a broken text gives neither, with Syntax as the
    // kind of failure.
    void documentOnlyWhenTheTextParsed()
    {
        TParseResult parsed = ParseAssignment("[1]");
        QVERIFY(parsed.parsed && parsed.document);
        TParseResult empty = ParseAssignment("  ");
        QVERIFY(empty.parsed && !empty.document);
        TParseResult broken = ParseAssignment("{\"SIRKA\": ");
        QVERIFY(!broken.parsed && !broken.document);
        QCOMPARE(broken.failure.kind, TAssignmentFailure::TKind::Syntax);
    }
};

// No application object is created, as these tests need neither a window nor an event loop.
QTEST_APPLESS_MAIN(TestAssignment)
#include "tst_assignment.moc"

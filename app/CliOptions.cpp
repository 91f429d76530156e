/*
 * Turns the program's arguments into a request to run, a help text, a version request or a usage
 * error, and decides from raw argv whether the window or the command line runs. The option table
 * drives both the parser's setup and the option part of the help text. ParseArguments builds a
 * fresh parser from the table plus its own help and version options; help and version return
 * before any checks, and otherwise RequestFrom checks repeated values, option combinations and
 * values in a fixed order. Arguments enter as Latin-1 so each byte becomes one character, and
 * Bytes turns them back into argv's exact bytes.
 */
#include "CliOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <array>
#include <cstring>

namespace tamvolo::cli {
namespace {

// Every option in one place: its names, the value it takes (empty for a
// switch) and its help. An option added here is parsed and documented.
struct TOptionRow {
    // Each comma-separated name becomes a name of the same option, so "f,find" gives both -f and
    // --find.
    const char* Names; // comma-separated
    const char* ValueName;
    const char* Help;
};

// The array's element type and length are deduced from its rows, so adding a row needs no other
// change here.
constexpr std::array OptionTable{
    TOptionRow{"f,find", "P",
               QT_TRANSLATE_NOOP("tamvolo::cli",
                                 "Rename the files whose names begin with P (default: empty, every "
                                 "listed file).")},
    TOptionRow{
        "r,replace", "Q",
        QT_TRANSLATE_NOOP("tamvolo::cli", "Put Q in place of the find prefix (default: empty).")},
    TOptionRow{"c,case", "lower|upper|asis",
               QT_TRANSLATE_NOOP("tamvolo::cli",
                                 "Turn the whole new name to lower or upper case, or "
                                 "leave it as it is (default: asis).")},
    TOptionRow{"i,ignore-case", "",
               QT_TRANSLATE_NOOP("tamvolo::cli",
                                 "The find prefix matches regardless of ASCII letter case.")},
    TOptionRow{"m,mask", "MASK",
               QT_TRANSLATE_NOOP("tamvolo::cli",
                                 "List only names matching MASK: wildcard patterns separated by "
                                 "';' (default: *.*, every name).")},
    TOptionRow{"k,keep-going", "",
               QT_TRANSLATE_NOOP("tamvolo::cli",
                                 "Go on past a failed rename (default: stop at the first).")},
    TOptionRow{"n,dry-run", "",
               QT_TRANSLATE_NOOP("tamvolo::cli",
                                 "Change nothing; show what each matching file would become.")},
    TOptionRow{
        "0,null", "",
        QT_TRANSLATE_NOOP("tamvolo::cli",
                          "Write each renamed pair as old NUL new NUL, for scripts (always, even "
                          "with --quiet).")},
    TOptionRow{"v,verbose", "",
               QT_TRANSLATE_NOOP("tamvolo::cli",
                                 "List each renamed file as old -> new, and end with a summary.")},
    TOptionRow{"q,quiet", "",
               QT_TRANSLATE_NOOP("tamvolo::cli",
                                 "Say nothing but failures (default: failures, and on a terminal a "
                                 "summary).")},
    TOptionRow{
        "u,undo", "",
        QT_TRANSLATE_NOOP("tamvolo::cli",
                          "Take back the folder's last batch, asking first; files that cannot go "
                          "back are left as they are and listed.")},
    TOptionRow{
        "y,yes", "",
        QT_TRANSLATE_NOOP("tamvolo::cli",
                          "Undo without asking; needed when standard input is not a terminal.")},
};

// Translates in the "tamvolo::cli" context, the same one the table's QT_TRANSLATE_NOOP marks use,
// so the help strings marked there are found at run time.
QString Tr(const char* text) {
    return QCoreApplication::translate("tamvolo::cli", text);
}

// An argument, taken in byte for byte, as it reads in a message.
QString Shown(const QString& latin1) {
    // Each character holds one byte of the argument, so toLatin1 gives the bytes back and fromUtf8
    // decodes them as a UTF-8 terminal would show them.
    return QString::fromUtf8(latin1.toLatin1());
}

QCommandLineOption MakeOption(const TOptionRow& row) {
    const QStringList names = QString::fromLatin1(row.Names).split(QLatin1Char(','));
    const QString help = Tr(row.Help);
    // An empty value name marks a switch, and the constructor without a value name makes an option
    // that takes no value.
    if (!*row.ValueName)
        return QCommandLineOption(names, help);
    return QCommandLineOption(names, help, QString::fromLatin1(row.ValueName));
}

std::string Bytes(const QString& latin1) {
    // The inverse of ArgumentsOf's fromLatin1: each character below 256 gives back its byte.
    return latin1.toLatin1().toStdString();
}

// A value option given twice must say the same thing both times.
bool SingleValue(const QCommandLineParser& parser, const char* name, QString& value,
                 QString& error) {
    // One entry per occurrence: "--find a --find a" passes as "a", while "--find a --find b" fails
    // and names both values.
    const QStringList values = parser.values(QLatin1String(name));
    if (values.isEmpty())
        return true;
    for (const QString& v : values) {
        if (v != values.first()) {
            error = QCoreApplication::translate("tamvolo::cli",
                                                "conflicting values for --%1: '%2' and '%3'")
                        .arg(QLatin1String(name), Shown(values.first()), Shown(v));
            return false;
        }
    }
    // Reached only with at least one value; an option not given leaves value as it was, here
    // empty.
    value = values.first();
    return true;
}

// An exact, case-sensitive match against the three names, so "Lower" is refused.
bool ParseCase(const QString& value, tamvolo::TCaseChoice& choice, QString& error) {
    static const std::array<std::pair<const char*, TCaseChoice>, 3> names{
        {{"lower", TCaseChoice::Lower},
         {"upper", TCaseChoice::Upper},
         {"asis", TCaseChoice::AsIs}}};
    for (const auto& [name, c] : names) {
        if (value == QLatin1String(name)) {
            choice = c;
            return true;
        }
    }
    error = QCoreApplication::translate("tamvolo::cli",
                                        "invalid value for --case: '%1' (use lower, upper or asis)")
                .arg(Shown(value));
    return false;
}

// A usage error carrying only its message; its request stays default and is not used.
TParseResult Error(const QString& text) {
    TParseResult result;
    result.Kind = TParseResult::UsageError;
    result.Text = text;
    return result;
}

// Fills the request from a parser that accepted the arguments.
TParseResult RequestFrom(const QCommandLineParser& parser) {
    // Checks run in a fixed order: conflicting repeated values, then option combinations, then
    // each value, then the folder.
    TParseResult result;
    TCliRequest& r = result.Request;
    QString error, find, replace, caseName, mask;
    if (!SingleValue(parser, "find", find, error) ||
        !SingleValue(parser, "replace", replace, error) ||
        !SingleValue(parser, "case", caseName, error) || !SingleValue(parser, "mask", mask, error))
        return Error(error);
    // Set counts, not value: "--find ''" alone still asks for a rename of every listed file.
    const bool renames = parser.isSet(QStringLiteral("find")) ||
                         parser.isSet(QStringLiteral("replace")) ||
                         parser.isSet(QStringLiteral("case"));
    r.Undo = parser.isSet(QStringLiteral("undo"));
    r.Yes = parser.isSet(QStringLiteral("yes"));
    const bool verbose = parser.isSet(QStringLiteral("verbose"));
    const bool quiet = parser.isSet(QStringLiteral("quiet"));
    // --undo refuses every rename, listing and output option, so an undo run carries only the
    // folder and --yes.
    if (r.Undo && (renames || parser.isSet(QStringLiteral("mask")) ||
                   parser.isSet(QStringLiteral("dry-run")) ||
                   parser.isSet(QStringLiteral("null")) || verbose || quiet))
        return Error(
            QCoreApplication::translate("tamvolo::cli", "--undo takes only a folder and --yes"));
    // Checked here so the choice of verbosity further down never has to pick between the two.
    if (verbose && quiet)
        return Error(QCoreApplication::translate("tamvolo::cli",
                                                 "--verbose and --quiet do not go together"));
    // Checked before "nothing to do", so "--yes" alone gets this more precise message.
    if (r.Yes && !r.Undo)
        return Error(QCoreApplication::translate("tamvolo::cli", "--yes goes with --undo"));
    if (!renames && !r.Undo)
        return Error(QCoreApplication::translate(
            "tamvolo::cli", "nothing to do: give --find, --replace, --case or --undo"));
    // Without --case the request keeps its default choice.
    if (parser.isSet(QStringLiteral("case")) && !ParseCase(caseName, r.CaseChoice, error))
        return Error(error);
    if (parser.isSet(QStringLiteral("mask"))) {
        // An explicit empty mask is refused, while no --mask at all leaves the default "*.*".
        if (mask.isEmpty())
            return Error(QCoreApplication::translate("tamvolo::cli", "the mask is empty"));
        r.Mask = Bytes(mask);
    }
    const QStringList folders = parser.positionalArguments();
    // For example "tamvolo -n a b" reports "one folder only, got 2".
    if (folders.size() > 1)
        return Error(QCoreApplication::translate("tamvolo::cli", "one folder only, got %1")
                         .arg(folders.size()));
    if (!folders.isEmpty()) {
        // An empty argument is refused rather than falling back to the current directory.
        if (folders.first().isEmpty())
            return Error(QCoreApplication::translate("tamvolo::cli", "the folder name is empty"));
        r.Directory = Bytes(folders.first());
    }
    // Empty find and replace prefixes stay empty; the help text describes an empty find prefix as
    // matching every listed file.
    r.FindPrefix = Bytes(find);
    r.ReplacePrefix = Bytes(replace);
    r.IgnoreCase = parser.isSet(QStringLiteral("ignore-case"));
    r.KeepGoing = parser.isSet(QStringLiteral("keep-going"));
    r.DryRun = parser.isSet(QStringLiteral("dry-run"));
    r.Null = parser.isSet(QStringLiteral("null"));
    // Verbose and quiet together were refused above, so at most one of them is set here.
    r.Verbosity = verbose ? TVerbosity::Verbose : quiet ? TVerbosity::Quiet : TVerbosity::Normal;
    result.Kind = TParseResult::Run;
    return result;
}

// Shared by the help text and the short usage line, so both show the same synopsis.
QString Synopsis() {
    return QCoreApplication::translate(
        "tamvolo::cli",
        "Usage: tamvolo [--find P] [--replace Q] [--case lower|upper|asis] [--ignore-case]\n"
        "               [--mask MASK] [--keep-going] [--dry-run] [--null]\n"
        "               [--verbose|--quiet] [DIR]\n"
        "       tamvolo --undo [--yes] [DIR]   (--yes when standard input is not a terminal)\n"
        "       tamvolo [DIR]   (the window)\n");
}

// The synopsis, what the program does, the options as the parser lists them
// (without its own usage line, which names the path the program was started
// by), the exit statuses and where to read more.
QString HelpText(const QCommandLineParser& parser) {
    // The parser's own help, which starts with a usage line naming the path the program was
    // started by.
    const QString generated = parser.helpText();
    // The parser's usage line ends at its first blank line, in every language.
    const qsizetype blank = generated.indexOf(QLatin1String("\n\n"));
    // For "Usage: x [options]\n\nOptions:..." the blank line is at index 18, so the kept part
    // starts at 20 with "Options:"; with no blank line the whole text is kept.
    const qsizetype options = blank < 0 ? -1 : blank + 2;
    return Synopsis() +
           QCoreApplication::translate(
               "tamvolo::cli",
               "\nRename the files of a folder by replacing the beginning of their names:\n"
               "every listed file of DIR (default: the current directory) whose name begins\n"
               "with P gets Q in place of P. Without options, or with a folder alone, the\n"
               "window opens there.\n\n") +
           generated.mid(options < 0 ? 0 : options) +
           QCoreApplication::translate(
               "tamvolo::cli",
               "\nExit status:\n"
               "  0    every matching file was renamed, or none matched\n"
               "  1    a rename failed, the batch stopped, or the output could not be written\n"
               "  2    a usage error, a folder that cannot be read, or no display for the window\n"
               "  130  stopped by Ctrl+C (SIGINT)\n"
               "  143  stopped by SIGTERM\n"
               "\nSee tamvolo(1) for the details.\n");
}

} // namespace

// Maps each byte to one character, so a name that is not valid UTF-8 survives parsing and Bytes
// gives it back unchanged.
QStringList ArgumentsOf(int argc, char* argv[]) {
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLatin1(argv[i]);
    return list;
}

TParseResult ParseArguments(const QStringList& arguments) {
    // A new parser on each call, so nothing carries over from an earlier parse.
    QCommandLineParser parser;
    // Our own, not addHelpOption(): its --help-all lists Qt's GUI options,
    // which the command line does not take.
    const QCommandLineOption help(
        QStringList{QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("tamvolo::cli", "Show this help and exit."));
    const QCommandLineOption version(
        QStringList{QStringLiteral("V"), QStringLiteral("version")},
        QCoreApplication::translate("tamvolo::cli", "Show the version and exit."));
    // Table options go in first, in table order, so the help lists them in that order, followed by
    // help and version.
    for (const TOptionRow& row : OptionTable)
        parser.addOption(MakeOption(row));
    parser.addOption(help);
    parser.addOption(version);
    // An unknown option or a missing value ends here, with the parser's own message as the usage
    // error.
    if (!parser.parse(arguments))
        return Error(parser.errorText());
    // Help wins over everything else: "--help --yes" shows help instead of the --yes error.
    if (parser.isSet(help)) {
        TParseResult result;
        result.Kind = TParseResult::Help;
        result.Text = HelpText(parser);
        return result;
    }
    if (parser.isSet(version)) {
        TParseResult result;
        result.Kind = TParseResult::Version;
        return result;
    }
    return RequestFrom(parser);
}

// The synopsis followed by a pointer to --help, with no option list.
QString UsageLine() {
    return Synopsis() + QCoreApplication::translate("tamvolo::cli",
                                                    "Try 'tamvolo --help' for more information.");
}

// "tamvolo" and "tamvolo dir" open the window, "tamvolo -n" and "tamvolo a b" run the command
// line.
bool WantsCommandLine(int argc, char* argv[]) {
    if (argc < 2)
        return false;
    // After "--" a single folder still means the window, so "tamvolo -- -dir" has argc 3 and opens
    // it; two or more arguments after "--" go to the command line to be reported there.
    if (std::strcmp(argv[1], "--") == 0)
        return argc > 3;
    // A lone argument beginning with '-' is an option (--help, or a mistake to
    // report), never the window's folder; such a folder comes after "--".
    return argc > 2 || argv[1][0] == '-';
}

std::string WindowFolder(int argc, char* argv[]) {
    // Takes the last argument: "tamvolo dir" and "tamvolo -- dir" both give "dir", and "tamvolo"
    // or "tamvolo --" give the current directory.
    const int last = argc - 1;
    if (last < 1 || std::strcmp(argv[last], "--") == 0)
        return {};
    return argv[last];
}

} // namespace tamvolo::cli

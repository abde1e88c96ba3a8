// Where the window opens, and what its arguments ask, as tables.
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "window/arguments.h"
#include "window_rules/start_place.h"

namespace lgz::window {
namespace {

namespace fs = std::filesystem;

// Turns a path into its raw bytes, a type that QCOMPARE can both compare and print when a check
// fails.
QByteArray Q(const fs::path& path) { return QByteArray::fromStdString(path.string()); }

// An installed tree under a prefix of its own, a build tree, a copy of the
// program beside language sources, and a working folder.
struct Trees {
  // The member `base` exists before this body runs, so the tree can be built inside it straight
  // away.
  Trees() {
    for (const char* folder :
         {"prefix/bin", "prefix/share/applications", "build/window", "copy", "home/sources", "bare/bin"}) {
      // Missing parents are made too: `home`, the working folder of the table, comes into being
      // only through `home/sources`.
      fs::create_directories(base / folder);
    }
    // Only `prefix` gets a desktop entry. That is the one difference in content between
    // `prefix/bin` and `bare/bin`, and the tests rest on it.
    lgz::testing::WriteFile(base / "prefix/share/applications/encrypt-language-files.desktop", "[Desktop Entry]\n");
    lgz::testing::WriteFile(base / "home/sources/FR.TXT", "0\r\n");
  }

  lgz::testing::TempFolder base;
};

}  // namespace

// Qt Test runs each private slot as a test, and feeds it the rows of the slot with the same name
// plus `_data`.
class StartTest : public QObject {
  Q_OBJECT

 private slots:
  // `program` and `folder` are relative to the temporary base, while `named` is what a user would
  // type in `home`.
  void startPlace_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("named");  // "-" for none
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::newRow("installed: the working folder") << "prefix/bin"
                                                   << "-"
                                                   << "home"
                                                   << "";
    // The path leaves `bin`, comes back and ends in a slash, yet must give the same answer as the
    // plain `prefix/bin` above.
    QTest::newRow("installed, not normal spelling") << "prefix/bin/../bin/"
                                                    << "-"
                                                    << "home"
                                                    << "";
    QTest::newRow("a build tree: the program folder") << "build/window"
                                                      << "-"
                                                      << "build/window"
                                                      << "";
    QTest::newRow("a copy beside the sources") << "copy"
                                               << "-"
                                               << "copy"
                                               << "";
    // Being called `bin` is not enough: without the desktop entry the program's own folder is
    // expected.
    QTest::newRow("a bin folder without the entry") << "bare/bin"
                                                    << "-"
                                                    << "bare/bin"
                                                    << "";
    QTest::newRow("a folder named") << "prefix/bin"
                                    << "sources"
                                    << "home/sources"
                                    << "";
    // The slash must be gone from the result, since `home/sources/` and `home/sources` differ as
    // bytes.
    QTest::newRow("a folder named, trailing slash") << "copy"
                                                    << "sources/"
                                                    << "home/sources"
                                                    << "";
    QTest::newRow("a source named") << "copy"
                                    << "sources/FR.TXT"
                                    << "home/sources"
                                    << "FR.TXT";
    // `BASE` stands for the temporary folder, whose path is known only at run time; startPlace()
    // fills it in.
    QTest::newRow("an absolute folder") << "copy"
                                        << "BASE/copy"
                                        << "copy"
                                        << "";
    // A missing name is kept as a folder, not split into folder and file or replaced by a default.
    QTest::newRow("a folder that is not there") << "copy"
                                                << "gone"
                                                << "home/gone"
                                                << "";
  }

  void startPlace() {
    QFETCH(QString, program);
    QFETCH(QString, named);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    const Trees trees;
    const fs::path base = trees.base.path();
    std::optional<fs::path> argument;
    // "-" leaves the optional empty, which means no argument at all. Otherwise replace() edits
    // `named` in place before it is converted.
    if (named != "-") argument = named.replace("BASE", QString::fromStdString(base.string())).toStdString();
    // The working folder is passed in, so the test need not change that of the process.
    const StartPlace start = ChooseStartPlace(argument, base / program.toStdString(), base / "home");
    QCOMPARE(Q(start.folder), Q(base / folder.toStdString()));
    QCOMPARE(Q(start.file), file.toUtf8());
  }

  void installedTreeIsToldByItsDesktopEntry() {
    const Trees trees;
    QVERIFY(IsInstalledProgramFolder(trees.base.path() / "prefix/bin"));
    QVERIFY(!IsInstalledProgramFolder(trees.base.path() / "bare/bin"));
    // A folder inside the installed prefix does not count unless it is the program's folder.
    QVERIFY(!IsInstalledProgramFolder(trees.base.path() / "prefix/share"));
  }

  void arguments_data() {
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("place");  // "(none)" for none
    QTest::addColumn<QString>("error");
    using A = Arguments::Action;
    QTest::newRow("none") << QStringList{} << static_cast<int>(A::kRun) << "(none)"
                          << "";
    QTest::newRow("a folder") << QStringList{"/srv/lang"} << static_cast<int>(A::kRun) << "/srv/lang"
                              << "";
    QTest::newRow("--help") << QStringList{"--help"} << static_cast<int>(A::kHelp) << "(none)"
                            << "";
    // Help drops the place, even one given before it.
    QTest::newRow("-h after a folder") << QStringList{"x", "-h"} << static_cast<int>(A::kHelp) << "(none)"
                                       << "";
    QTest::newRow("--version") << QStringList{"--version"} << static_cast<int>(A::kVersion) << "(none)"
                               << "";
    // The bad option comes first, so parsing cannot simply stop at the first error; the error text
    // must also stay empty.
    QTest::newRow("help wins over an error") << QStringList{"--bad", "--help"} << static_cast<int>(A::kHelp) << "(none)"
                                             << "";
    QTest::newRow("an unknown option") << QStringList{"--bad"} << static_cast<int>(A::kUsageError) << "(none)"
                                       << "unknown option '--bad'";
    QTest::newRow("two places") << QStringList{"a", "b"} << static_cast<int>(A::kUsageError) << "(none)"
                                << "more than one folder or file given";
    // The `--` ends the options and is not itself taken as a place, so `-x` is the only one.
    QTest::newRow("a folder named like an option") << QStringList{"--", "-x"} << static_cast<int>(A::kRun) << "-x"
                                                   << "";
    QTest::newRow("a lone dash is a name") << QStringList{"-"} << static_cast<int>(A::kRun) << "-"
                                           << "";
  }

  void arguments() {
    QFETCH(QStringList, given);
    QFETCH(int, action);
    QFETCH(QString, place);
    QFETCH(QString, error);
    std::vector<std::string> arguments;
    for (const QString& argument : given) arguments.push_back(argument.toStdString());
    const Arguments parsed = ParseArguments(arguments);
    QCOMPARE(static_cast<int>(parsed.action), action);
    QCOMPARE(QString::fromStdString(parsed.error), error);
    // "(none)" becomes an empty optional, so a place that is absent is not confused with one that
    // is an empty string.
    QCOMPARE(parsed.place, place == "(none)" ? std::optional<QByteArray>() : std::optional<QByteArray>(place.toUtf8()));
  }

  // The byte E9 followed by `e` is not valid UTF-8, and a trip through QString would lose it. That
  // is why this case stands outside the table, whose arguments are QStrings.
  void aLatin1ArgumentKeepsItsBytes() {
    // The literal is split because a hex escape takes every hex digit after it: unsplit, the `e`
    // would join `\xE9` and make a value too big for a char.
    const Arguments parsed =
        ParseArguments({"donn\xE9"
                        "es"});
    QCOMPARE(parsed.place, std::optional<QByteArray>("donn\xE9"
                                                     "es"));
  }
};

}  // namespace lgz::window

// Supplies main(). The moc output is included below because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_MAIN(lgz::window::StartTest)
#include "start_test.moc"

// The Qt desktop and a Wine that runs no 32-bit program: what the user is told says so, the check
// after each save does not start Wine again for it, and F5 asks again, so that once Wine's 32-bit
// part is installed the preview works in the same run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "avisynth/script_opener.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "ui/qt/preview_window.h"
#include "ui/qt/qt_desktop.h"

namespace morvek::test {
namespace {

// Without the file wine32 beside it, a Wine without its 32-bit part: it "runs" the child, does
// nothing and ends with success. With it, the child answers: a clip of 3 frames of 2x1.
constexpr char kFakeWine[] = R"sh(#!/bin/sh
dir=$(dirname "$0")
echo "$2" >> "$dir/starts"
[ -e "$dir/wine32" ] || exit 0
case "$2" in
--open-script) printf 'MORVEK-AVISYNTH 2\nclip 3 25 1 2 1 RGB32 0 0 0\n' ;;
--preview) printf 'opening 46\nMORVEK-AVISYNTH 2\nclip 3 25 1 2 1 RGB32 0 0 0\n'
    while read -r word n; do printf 'frame %s 2 1 8\n12345678' "$n"; done ;;
esac
exit 0
)sh";

TEST(QtDesktopAvisynth, AWineThatRunsNo32BitProgramIsSaidAsItIsAndAskedAgainByF5) {
    TempDir tmp;
    const std::string wine = tmp.Write("bin/wine", kFakeWine);
    ::chmod(wine.c_str(), 0755);
    const ScopedEnv path("PATH", tmp / "bin" + ":/usr/bin:/bin");
    const ScopedEnv prefix("WINEPREFIX", tmp / "prefix");
    tmp.Write("prefix/drive_c/windows/syswow64/AviSynth.dll", "MZ");
    tmp.MakeDir("prefix/dosdevices");
    ASSERT_EQ(::symlink("/", (tmp / "prefix/dosdevices/z:").c_str()), 0);
    const std::string child = tmp.Write("prog/morvek-avisynth.exe", "MZ");
    const std::string script = tmp.Write("film.avs", "");
    QtDesktop desktop;
    desktop.SetScriptOpener(child, 5);
    PreviewPlace place;

    ASSERT_TRUE(desktop.HasAvisynth());
    EXPECT_EQ(desktop.OpenScript(script).Result, ScriptOpening::Outcome::NoWine32);
    // The next save's check says why it did not ask, without starting Wine for it again.
    const ScriptOpening again = desktop.OpenScript(script);
    EXPECT_EQ(again.Result, ScriptOpening::Outcome::NotChecked);
    EXPECT_NE(again.Error.find("32-bit"), std::string::npos) << again.Error;
    EXPECT_EQ(ReadAll(tmp / "bin/starts"), "--open-script\n");
    // AviSynth is there: F5 opens the preview, which asks and says what Wine did.
    EXPECT_TRUE(desktop.HasAvisynth());
    desktop.ShowPreview(script, place);
    QtPreviewWindow* preview = desktop.Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->Picture()->Text().contains(QStringLiteral("Wine did not run the 32-bit")))
        << preview->Picture()->Text().toStdString();

    // The user installs Wine's 32-bit part and presses F5 again: the frame is shown, and the
    // saves are checked again.
    tmp.Write("bin/wine32", "");
    desktop.ShowPreview(script, place);
    EXPECT_FALSE(preview->Picture()->Image().isNull()) << preview->Picture()->Text().toStdString();
    EXPECT_EQ(desktop.OpenScript(script).Result, ScriptOpening::Outcome::Opened);
    EXPECT_EQ(ReadAll(tmp / "bin/starts"), "--open-script\n--preview\n--preview\n--open-script\n");
    delete preview;
}

}  // namespace
}  // namespace morvek::test

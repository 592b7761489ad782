/*
 * Sets up one replaceable file and checks that a failed save left it alone. The Save constructor
 * writes the old file and fills the model, Run picks the matching action, and ExpectFailedSave
 * compares the state before and after Run. Folders must end in a separator, because file names are
 * appended to them directly.
 */
#include "interrupted_save.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/errors.h"
#include "config/init.h"
#include "script/composer.h"
#include "temp_dir.h"

namespace morvek::test {

const char* Label(Target target) {
    switch (target) {
        case Target::Script:
            return "script";
        case Target::SourceScript:
            return "source script";
        case Target::Settings:
            return "Morvek.ini";
    }
    return "";
}

std::filesystem::perms Permissions(const std::string& path) {
    return std::filesystem::status(path).permissions();
}

Save::Save(Target target, const std::string& folder, size_t fadeLength)
    : target(target), desktop(folder) {
    model.FadeLength.Text.assign(fadeLength, '7');
    model.FadeInOut.Checked = true;
    // Ticked so that the empty audio list ExpectFailedSave looks for means something after a
    // failed script save.
    model.AddToAudio.Checked = true;
    const std::string source = folder + "film.avi";
    WriteAll(source, "RIFF");
    switch (target) {
        case Target::Script:
            file = folder + "film.avs";
            old = "AVISource(\"old.avi\")\r\n";
            model.Sources.Lines.Add(source);
            model.ScriptPath.Text = file;
            break;
        case Target::SourceScript:
            file = folder + "source.avs";
            old = "DirectShowSource(\"capture.ts\")\r\nConvertToYV12()\r\n";
            // The source list names the script itself, so here the file to be replaced is also the
            // save's input.
            model.Sources.Lines.Add(file);
            model.AddToSourceScript.Checked = true;
            break;
        case Target::Settings:
            file = folder + "Morvek.ini";
            old = "[Common]\r\nVidPath=D:\\Video\\\r\n[Fading]\r\nIOFade=50\r\nXFade=25\r\n";
            model.SourceFolder = "E:\\New\\";
            break;
    }
    WriteAll(file, old);
    std::filesystem::permissions(file, kOldPermissions);
    // Read back, not copied from kOldPermissions, since a system without modes may show other
    // bits.
    permissions = Permissions(file);
}

void Save::Run() {
    if (target == Target::Settings) {
        SaveIni(model, desktop);
    } else {
        SaveAVS(model, desktop);
    }
}

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order, so unsorted listings of an unchanged folder could
    // differ.
    std::sort(names.begin(), names.end());
    return names;
}

void ExpectFailedSave(Save& save, const std::string& folder) {
    // Taken after the constructor made its files, so only what Run adds or removes shows up.
    const auto before = Listing(folder);
    if (save.target == Target::Settings) {
        EXPECT_THROW(save.Run(), ProfileWriteError);
    } else {
        EXPECT_THROW(save.Run(), FileError);
    }
    EXPECT_EQ(ReadAll(save.file), save.old);
    EXPECT_EQ(Permissions(save.file), save.permissions);
    EXPECT_EQ(Listing(folder), before);
    EXPECT_TRUE(save.model.AudioFiles.Lines.Empty());
}

}  // namespace morvek::test

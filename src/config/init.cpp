#include "config/init.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "base/errors.h"
#include "base/files.h"
#include "base/settings_folder.h"
#include "base/text.h"
#include "config/profile_file.h"
#include "model/program_name.h"

namespace morvek {

namespace {

const char* const kIniName = "Morvek.ini";
const char* const kUnreadableNote =
    "Morvek startet mit den Standardwerten und schreibt die Datei beim Beenden nicht.";
const char* const kNotKeptNote =
    "Morvek startet mit den Einstellungen aus %s und schreibt sie beim Beenden nicht.";

std::string NotKeptNote(const std::string& iniPath) {
    return ReplaceAll(kNotKeptNote, "%s", iniPath);
}

// The settings file start-up reads. A copy installed where the user may not write keeps each
// user's settings in their own folder, which starts as a copy of the file shipped beside the
// program; when that folder cannot be used, the shipped file is read and nothing is written back.
std::string SettingsToRead(WindowModel& model, Desktop& desktop, const SettingsFolder& settings) {
    const std::string own = settings.Folder + kIniName;
    if (!settings.PerUser) {
        return own;
    }
    const std::string shipped = desktop.ProgramFolder() + kIniName;
    if (!settings.Problem.empty()) {
        const std::string read = FileExists(own) ? own : shipped;
        model.SettingsReadOnly = true;
        desktop.ShowMessage(kProgramName, settings.Problem + "\n\n" + NotKeptNote(read));
        return read;
    }
    if (FileExists(own) || !FileExists(shipped)) {
        return own;
    }
    std::string bytes;
    try {
        bytes = ReadFileBytes(shipped);
    } catch (const FileError&) {
        // Start-up reads it next, and names the reason.
        return shipped;
    }
    try {
        WriteFileSafely(own, bytes);
        return own;
    } catch (const FileError& error) {
        model.SettingsReadOnly = true;
        desktop.ShowMessage(kProgramName,
                            std::string(error.what()) + "\n\n" + NotKeptNote(shipped));
        return shipped;
    }
}

// "0x1F" is hexadecimal; anything that is no integer gives the fallback.
int ReadInteger(const ProfileFile& ini, std::string_view section, std::string_view key,
                int fallback) {
    std::string text = ini.ReadString(section, key, "");
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text = "$" + text.substr(2);
    }
    return StrToIntDef(text, fallback);
}

void LoadSettings(WindowModel& model, const ProfileFile& ini, const std::string& programFolder,
                  const std::string& toolFolder) {
    model.VirtualDubFolder.Text = ini.ReadString("Common", "VDubPath", programFolder);
    model.SourceFolder = ini.ReadString("Common", "VidPath", programFolder);
    model.SplitToolFolder = ini.ReadString("Common", "AVISplitPath", toolFolder);

    // One pass over the section: looking every name up again would make start-up quadratic in
    // the number of profiles.
    const auto profiles = ini.Entries("BeSweet");
    model.AudioProfile.Items.clear();
    model.AudioProfiles.Lines.Clear();
    for (const auto& [name, value] : profiles) {
        model.AudioProfile.Items.push_back(name);
        model.AudioProfiles.Lines.Add(name + "=" + value);
    }
    model.AudioProfile.ItemIndex = -1;
    model.AudioProfile.Text = profiles.empty() ? std::string() : profiles.front().first;

    model.FadeLength.Text = ini.ReadString("Fading", "IOFade", "50");
    model.CrossFadeLength.Text = ini.ReadString("Fading", "XFade", "25");
    model.Denoise.SetItemIndex(ReadInteger(ini, "Denoise", "Value", 0));

    PreviewPlace& preview = model.Preview;
    preview = {};
    // A place is taken only whole: both numbers readable.
    constexpr int kNone = INT32_MIN;
    const int left = ReadInteger(ini, "Preview", "Left", kNone);
    const int top = ReadInteger(ini, "Preview", "Top", kNone);
    preview.Placed = left != kNone && top != kNone;
    if (preview.Placed) {
        preview.Left = left;
        preview.Top = top;
    }
    preview.Script = ini.ReadString("Preview", "Script", "");
    preview.Frame = std::max(0, ReadInteger(ini, "Preview", "Frame", 0));
}

}  // namespace

void Init(WindowModel& model, Desktop& desktop) {
    const std::string programFolder = desktop.ProgramFolder();
    const SettingsFolder settings = desktop.ChosenSettingsFolder();
    // The outside tools are the user's, kept beside the settings in use.
    const std::string& toolFolder = settings.Folder;
    model.SettingsReadOnly = false;
    const std::string iniPath = SettingsToRead(model, desktop, settings);
    if (!FileExists(iniPath)) {
        desktop.ShowMessage("WARNING:", "No Ini-File found !!!!");
        desktop.Terminate();
    } else {
        std::optional<std::string> bytes;
        try {
            bytes = ReadFileBytes(iniPath);
        } catch (const FileError& error) {
            // The window still opens, with the defaults; the file the user keeps their settings in
            // is not written over with them at close.
            model.SettingsReadOnly = true;
            desktop.ShowMessage(kProgramName, std::string(error.what()) + "\n\n" + kUnreadableNote);
        }
        LoadSettings(model, ProfileFile(bytes.value_or(std::string())), programFolder, toolFolder);
    }

    model.SourceDialog.InitialDir =
        DirectoryExists(model.SourceFolder) ? model.SourceFolder : programFolder;

    const bool encoderPresent = FileExists(toolFolder + "BeSweet.exe");
    for (CheckBox* box : {&model.CompressWithBeSweet, &model.DeleteWaveFiles}) {
        box->Enabled = encoderPresent;
        box->Checked = encoderPresent;
    }
    model.ProcessSplitButton.Enabled = FileExists(model.SplitToolFolder + "avisplit.exe");
    model.ProcessAudioButton.Enabled = FileExists(model.VirtualDubFolder.Text + "VirtualDub.exe");
}

void SaveIni(const WindowModel& model, Desktop& desktop) {
    if (model.SettingsReadOnly) {
        return;
    }
    const std::string iniPath = desktop.ChosenSettingsFolder().Folder + kIniName;
    ProfileFile ini;
    try {
        if (FileExists(iniPath)) {
            ini = ProfileFile(ReadFileBytes(iniPath));
        }
    } catch (const FileError&) {
        throw ProfileWriteError(iniPath);
    }

    // All four values go into the text first, so a value that cannot be stored leaves the file
    // untouched, and the file is replaced once.
    ini.WriteString("Common", "VidPath", model.SourceFolder);
    ini.WriteString("Fading", "IOFade", model.FadeLength.Text);
    ini.WriteString("Fading", "XFade", model.CrossFadeLength.Text);
    ini.WriteString("Denoise", "Value",
                    IntToStr(model.Denoise.ItemIndex < 0 ? 0 : model.Denoise.ItemIndex));
    // Only once the preview was used, so that a file of a user who never opened it stays as it was.
    const PreviewPlace& preview = model.Preview;
    if (preview.Placed) {
        ini.WriteString("Preview", "Left", IntToStr(preview.Left));
        ini.WriteString("Preview", "Top", IntToStr(preview.Top));
    }
    if (!preview.Script.empty()) {
        ini.WriteString("Preview", "Script", preview.Script);
        ini.WriteString("Preview", "Frame", std::to_string(preview.Frame));
    }

    try {
        WriteFileSafely(iniPath, ini.Bytes());
    } catch (const FileError&) {
        throw ProfileWriteError(iniPath);
    }
}

}  // namespace morvek

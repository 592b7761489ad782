/*
 * Describes the main window as data, without creating a widget: one table of controls and one of
 * separator lines. A control row names its parent by string, points at its value in the window
 * model through a member pointer, and holds plain function pointers for clicks and drops. Because
 * a row holds no model or desktop itself, the code that reads it passes both in, and the same rows
 * work with whatever WindowModel they are given. BuildControlTable runs once, on the first call of
 * ControlTable; LineTable fills its own static in the same way.
 */
#include "ui/common/control_table.h"

#include "batch/audio.h"
#include "batch/split.h"
#include "model/actions.h"
#include "script/composer.h"
#include "script/job_file.h"
#include "script/source_selection.h"

namespace morvek {

namespace {

using K = ControlKind;
using WM = WindowModel;

// Rows use designated initializers, which must follow the order of ControlSpec's fields; a field
// left out keeps its default, so a row without .Entry holds std::monostate. Nothing here ties
// .Kind to the type behind .Entry, so an Edit row has to be pointed at an Edit member by hand.
// Coordinates add up through the parents: Edit11 at 8,16 in GroupBox9 at 8,184 in GroupBox8 at
// 272,376 ends up at 288,576 in the window. Button10 lies over GroupBox8 but has the window as its
// parent, so its 456,584 are window coordinates.
std::vector<ControlSpec> BuildControlTable() {
    // Actions that need no Desktop take the common click signature through these.
    constexpr ClickAction clear = [](WM& m, Desktop&) { Clear(m); };
    // A lambda without captures converts to a plain function pointer, also in a constant
    // expression. Capturing anything would break that, so all an action needs has to come in
    // through its parameters.
    constexpr ClickAction addToSource = [](WM& m, Desktop&) { AddToSource(m); };
    // Drops the Desktop because ClearAudio takes the model alone. BrowseAudio in the same group
    // already has the full signature and stands in its row directly.
    constexpr ClickAction clearAudio = [](WM& m, Desktop&) { ClearAudio(m); };
    // Button1, Button6 and Button9 share the caption "Clear"; the adapter in .OnClick decides what
    // each one clears.
    constexpr ClickAction clearSplit = [](WM& m, Desktop&) { ClearSplit(m); };
    // Passes the Desktop on, which the other two drop adapters leave unused. The paths go through
    // as they arrive: which of them the list should take is told separately, by .DropFilter in the
    // same row, so the two fields belong together.
    constexpr DropAction dropSources = [](WM& m, Desktop& d, const std::vector<std::string>& f) {
        TakeSources(m, d, f);
    };
    // Goes with AudioDialog as .DropFilter, while the rows of the other two lists name
    // SourceDialog.
    constexpr DropAction dropAudio = [](WM& m, Desktop&, const std::vector<std::string>& f) {
        AddAudioFiles(m, f);
    };
    // Memo4 shares SourceDialog with Memo1 as its .DropFilter, so a change to that dialog's filter
    // changes what both lists are meant to take.
    constexpr DropAction dropSplit = [](WM& m, Desktop&, const std::vector<std::string>& f) {
        AddSplitFiles(m, f);
    };
    // Used for the four crop edits. Three of them sit in Panel1, while Edit4 has GroupBox4 as its
    // parent although it lies over the panel: its Y of 88 counts from the group box, which is 88 -
    // 16 = 72 within Panel1.
    const Face silver = Face::Silver;
    // Used for the kept width and height; edits that name neither colour stay at Face::Default.
    const Face grey = Face::ScrollBarGrey;

    // clang-format off
    return {
        {.Name = "GroupBox1", .Kind = K::Group, .Parent = "", .X = 0, .Y = 0, .Width = 385, .Height = 225, .Caption = "Source AVI(s):"},
        {.Name = "Memo1", .Kind = K::List, .Parent = "GroupBox1", .X = 8, .Y = 16, .Width = 369, .Height = 169, .ReadOnly = true, .Entry = &WM::Sources, .OnDrop = dropSources, .DropFilter = &WM::SourceDialog},
        {.Name = "Button1", .Kind = K::Button, .Parent = "GroupBox1", .X = 296, .Y = 192, .Width = 75, .Height = 25, .Caption = "Clear", .OnClick = clear},
        {.Name = "Button2", .Kind = K::Button, .Parent = "GroupBox1", .X = 208, .Y = 192, .Width = 75, .Height = 25, .Caption = "Browse", .OnClick = AVIBrowser},

        {.Name = "GroupBox2", .Kind = K::Group, .Parent = "", .X = 0, .Y = 232, .Width = 385, .Height = 49, .Caption = "VCF file: "},
        {.Name = "Edit1", .Kind = K::Edit, .Parent = "GroupBox2", .X = 8, .Y = 16, .Width = 281, .Height = 21, .Entry = &WM::JobFile},
        {.Name = "Button3", .Kind = K::Button, .Parent = "GroupBox2", .X = 296, .Y = 16, .Width = 75, .Height = 25, .Caption = "Browse", .OnClick = VCFBrowse},

        {.Name = "GroupBox3", .Kind = K::Group, .Parent = "", .X = 0, .Y = 288, .Width = 385, .Height = 81, .Caption = "AVISynth script: "},
        {.Name = "Edit2", .Kind = K::Edit, .Parent = "GroupBox3", .X = 8, .Y = 16, .Width = 369, .Height = 21, .Caption = "C:\\MOVIE.AVS", .Entry = &WM::ScriptPath},
        {.Name = "Button4", .Kind = K::Button, .Parent = "GroupBox3", .X = 304, .Y = 48, .Width = 75, .Height = 25, .Caption = "Save", .OnClick = SaveAVS},
        {.Name = "CheckBox6", .Kind = K::CheckBox, .Parent = "GroupBox3", .X = 152, .Y = 48, .Width = 137, .Height = 17, .Caption = "Add to audio processing", .Entry = &WM::AddToAudio},
        {.Name = "CheckBox7", .Kind = K::CheckBox, .Parent = "GroupBox3", .X = 16, .Y = 48, .Width = 129, .Height = 17, .Caption = "Add to source script", .Enabled = false, .Entry = &WM::AddToSourceScript, .OnClick = addToSource},

        {.Name = "GroupBox4", .Kind = K::Group, .Parent = "", .X = 400, .Y = 0, .Width = 161, .Height = 289, .Caption = "Cropping: "},
        {.Name = "Panel1", .Kind = K::Panel, .Parent = "GroupBox4", .X = 8, .Y = 16, .Width = 145, .Height = 105},
        {.Name = "Edit3", .Kind = K::Edit, .Parent = "Panel1", .X = 48, .Y = 8, .Width = 49, .Height = 21, .Caption = "0", .ReadOnly = true, .Background = silver, .Entry = &WM::CropTop},
        {.Name = "Edit5", .Kind = K::Edit, .Parent = "Panel1", .X = 8, .Y = 40, .Width = 49, .Height = 21, .Caption = "0", .Background = silver, .Entry = &WM::CropLeft},
        {.Name = "Edit6", .Kind = K::Edit, .Parent = "Panel1", .X = 88, .Y = 40, .Width = 49, .Height = 21, .Caption = "0", .Background = silver, .Entry = &WM::CropRight},
        {.Name = "Edit4", .Kind = K::Edit, .Parent = "GroupBox4", .X = 56, .Y = 88, .Width = 49, .Height = 21, .Caption = "0", .Background = silver, .Entry = &WM::CropBottom},
        {.Name = "CheckBox1", .Kind = K::CheckBox, .Parent = "GroupBox4", .X = 32, .Y = 168, .Width = 97, .Height = 17, .Caption = "Use cropping ", .Enabled = false, .Entry = &WM::UseCropping},
        {.Name = "Label1", .Kind = K::Label, .Parent = "GroupBox4", .X = 40, .Y = 128, .Width = 0, .Height = 0, .Caption = "Width  x  Height"},
        {.Name = "Edit7", .Kind = K::Edit, .Parent = "GroupBox4", .X = 32, .Y = 144, .Width = 41, .Height = 21, .Caption = "0", .Background = grey, .Entry = &WM::KeptWidth},
        {.Name = "Edit8", .Kind = K::Edit, .Parent = "GroupBox4", .X = 88, .Y = 144, .Width = 41, .Height = 21, .Caption = "0", .Background = grey, .Entry = &WM::KeptHeight},
        {.Name = "CheckBox8", .Kind = K::CheckBox, .Parent = "GroupBox4", .X = 32, .Y = 184, .Width = 97, .Height = 17, .Caption = "AutoCrop", .Entry = &WM::AutoCrop},
        {.Name = "ComboBox4", .Kind = K::ComboBox, .Parent = "GroupBox4", .X = 8, .Y = 216, .Width = 145, .Height = 21, .Caption = "Interlaced", .Items = {"Interlaced", "FieldDeinterlace", "SmoothDeinterlace"}, .Entry = &WM::Deinterlace},
        {.Name = "ComboBox1", .Kind = K::ComboBox, .Parent = "GroupBox4", .X = 8, .Y = 256, .Width = 145, .Height = 21, .Caption = "No denoise", .Items = {"No denoise", "Low denoise", "Medium denoise", "Strong denoise", "FFT3D"}, .Entry = &WM::Denoise},

        {.Name = "GroupBox5", .Kind = K::Group, .Parent = "", .X = 400, .Y = 296, .Width = 161, .Height = 73, .Caption = "Fading: "},
        {.Name = "CheckBox2", .Kind = K::CheckBox, .Parent = "GroupBox5", .X = 8, .Y = 16, .Width = 81, .Height = 17, .Caption = "Fade In+Out", .Entry = &WM::FadeInOut},
        {.Name = "CheckBox3", .Kind = K::CheckBox, .Parent = "GroupBox5", .X = 8, .Y = 40, .Width = 81, .Height = 17, .Caption = "Cross Fade ", .Enabled = false, .Entry = &WM::CrossFade},
        {.Name = "Edit9", .Kind = K::Edit, .Parent = "GroupBox5", .X = 104, .Y = 16, .Width = 41, .Height = 21, .Caption = "50", .Entry = &WM::FadeLength},
        {.Name = "Edit10", .Kind = K::Edit, .Parent = "GroupBox5", .X = 104, .Y = 40, .Width = 41, .Height = 21, .Caption = "25", .Entry = &WM::CrossFadeLength},

        {.Name = "GroupBox7", .Kind = K::Group, .Parent = "", .X = 8, .Y = 376, .Width = 249, .Height = 241, .Caption = "Audio Processing: "},
        {.Name = "Memo5", .Kind = K::List, .Parent = "GroupBox7", .X = 8, .Y = 16, .Width = 233, .Height = 113, .ReadOnly = true, .Entry = &WM::AudioFiles, .OnDrop = dropAudio, .DropFilter = &WM::AudioDialog},
        {.Name = "Button6", .Kind = K::Button, .Parent = "GroupBox7", .X = 168, .Y = 136, .Width = 75, .Height = 25, .Caption = "Clear", .OnClick = clearAudio},
        {.Name = "Button7", .Kind = K::Button, .Parent = "GroupBox7", .X = 80, .Y = 136, .Width = 75, .Height = 25, .Caption = "Browse", .OnClick = BrowseAudio},
        {.Name = "Button8", .Kind = K::Button, .Parent = "GroupBox7", .X = 152, .Y = 208, .Width = 83, .Height = 25, .Caption = "Process file(s)", .Enabled = false, .Entry = &WM::ProcessAudioButton, .OnClick = ProcessAudio},
        {.Name = "CheckBox4", .Kind = K::CheckBox, .Parent = "GroupBox7", .X = 8, .Y = 176, .Width = 225, .Height = 17, .Caption = "Compress wave file with BeSweet", .Entry = &WM::CompressWithBeSweet},
        {.Name = "CheckBox5", .Kind = K::CheckBox, .Parent = "GroupBox7", .X = 8, .Y = 192, .Width = 113, .Height = 17, .Caption = "Delete wavefile(s)", .Entry = &WM::DeleteWaveFiles},
        {.Name = "ComboBox2", .Kind = K::ComboBox, .Parent = "GroupBox7", .X = 8, .Y = 208, .Width = 137, .Height = 21, .Caption = "MP3", .Items = {"MP3", "OGG", "MP2", "AC3"}, .Entry = &WM::AudioProfile},

        {.Name = "GroupBox8", .Kind = K::Group, .Parent = "", .X = 272, .Y = 376, .Width = 289, .Height = 241, .Caption = "AVISplit: "},
        {.Name = "Memo4", .Kind = K::List, .Parent = "GroupBox8", .X = 8, .Y = 16, .Width = 273, .Height = 113, .ReadOnly = true, .Entry = &WM::SplitFiles, .OnDrop = dropSplit, .DropFilter = &WM::SourceDialog},
        {.Name = "Button5", .Kind = K::Button, .Parent = "GroupBox8", .X = 112, .Y = 136, .Width = 75, .Height = 25, .Caption = "Browse", .OnClick = BrowseSplit},
        {.Name = "Button9", .Kind = K::Button, .Parent = "GroupBox8", .X = 200, .Y = 136, .Width = 75, .Height = 25, .Caption = "Clear", .OnClick = clearSplit},
        {.Name = "GroupBox9", .Kind = K::Group, .Parent = "GroupBox8", .X = 8, .Y = 184, .Width = 89, .Height = 49, .Caption = "Splitsize: "},
        {.Name = "Edit11", .Kind = K::Edit, .Parent = "GroupBox9", .X = 8, .Y = 16, .Width = 49, .Height = 21, .Caption = "700", .Entry = &WM::SplitSizeMB},
        {.Name = "Label2", .Kind = K::Label, .Parent = "GroupBox9", .X = 64, .Y = 16, .Width = 20, .Height = 16, .Caption = "MB", .FontPoints = 10},

        {.Name = "Button10", .Kind = K::Button, .Parent = "", .X = 456, .Y = 584, .Width = 99, .Height = 25, .Caption = "Process file(s)", .Entry = &WM::ProcessSplitButton, .OnClick = ProcessSplit},
    };
    // clang-format on
}

}  // namespace

// The static is built on the first call, and the language makes that safe when several threads
// call at once. Each call returns the same vector, which is const and lives until the program
// ends, so pointers and references to its rows stay valid.
const std::vector<ControlSpec>& ControlTable() {
    static const std::vector<ControlSpec> table = BuildControlTable();
    return table;
}

// Lengths and positions are worked out by hand from the control table and have to follow it when a
// box moves. Bevel1 stands at X 392, between the left boxes ending at 385 and the right ones
// starting at 400, and its length 369 is the bottom of GroupBox3, 288 + 81. The horizontal lines
// are as long as their parent is wide, such as 161 in GroupBox4.
const std::vector<LineSpec>& LineTable() {
    // Values go by position: name, parent, vertical, X, Y, length.
    static const std::vector<LineSpec> table = {
        {"Bevel1", "", true, 392, 0, 369},           {"Bevel4", "", true, 264, 368, 249},
        {"Bevel6", "GroupBox4", false, 0, 208, 161}, {"Bevel7", "GroupBox4", false, 0, 248, 161},
        {"Bevel3", "GroupBox7", false, 0, 168, 249}, {"Bevel2", "GroupBox8", false, 0, 168, 289},
    };
    return table;
}

}  // namespace morvek

#pragma once

#include <cstdint>
#include <string>

#include "model/controls.h"

namespace morvek {

// Where the preview window was last and what it showed, kept in Morvek.ini ("Preview").
struct PreviewPlace {
    bool Placed = false;  // Left and Top hold a place the window had
    int Left = 0;         // the window's frame, in the screen's coordinates
    int Top = 0;
    std::string Script;  // the script it showed, and the frame it showed of it
    int64_t Frame = 0;

    friend bool operator==(const PreviewPlace&, const PreviewPlace&) = default;
};

// All working state of the main window: one member per control an action touches, named for
// what it holds (the control table maps each to its control), and the few texts the actions keep
// besides. Initial values are those of a freshly created window, before Init.
struct WindowModel {
    WindowModel();

    // Source group
    Memo Sources;
    // Job file group
    Edit JobFile;
    // Script group
    Edit ScriptPath{{}, "C:\\MOVIE.AVS"};
    CheckBox AddToSourceScript{{false}, false};
    CheckBox AddToAudio;  // the script's audio goes to the audio list
    // Not shown: the script being composed (also scratch for the job file's clipping), and the
    // job file's kept frame ranges, one "start:length" a line.
    Memo ScriptBuffer;
    Memo Ranges;
    // Cropping group: the clipping of each side, and what the picture keeps after it
    Edit CropTop{{}, "0"};
    Edit CropBottom{{}, "0"};
    Edit CropLeft{{}, "0"};
    Edit CropRight{{}, "0"};
    Edit KeptWidth{{}, "0"};
    Edit KeptHeight{{}, "0"};
    CheckBox UseCropping{{false}, false};
    CheckBox AutoCrop;
    ComboBox Deinterlace;
    ComboBox Denoise;
    // Fading group: lengths in frames
    CheckBox FadeInOut;
    CheckBox CrossFade{{false}, false};
    Edit FadeLength{{}, "50"};
    Edit CrossFadeLength{{}, "25"};
    // Not shown: the VirtualDub folder, ending with a separator
    Edit VirtualDubFolder{{}, "C:\\winapp\\VirtualDub\\"};
    // Audio group
    Memo AudioFiles;
    CheckBox CompressWithBeSweet;
    CheckBox DeleteWaveFiles;
    ComboBox AudioProfile;
    Memo AudioProfiles;  // not shown: name=value, one line per profile
    Button ProcessAudioButton{{false}};
    // Split group
    Memo SplitFiles;
    Edit SplitSizeMB{{}, "700"};
    Button ProcessSplitButton;

    // The three open-file dialogs.
    OpenDialog SourceDialog;  // also the split list's Browse
    OpenDialog JobFileDialog;
    OpenDialog AudioDialog;

    // Unit-level texts, empty until set.
    std::string SourceFolder;     // remembered source folder
    std::string SplitToolFolder;  // split tool folder
    // Morvek.ini was there but could not be read at start-up, or the user's own folder for it
    // could not be used: close leaves the settings alone.
    bool SettingsReadOnly = false;
    // The preview window's place and frame; its window writes them as they change.
    PreviewPlace Preview;
};

}  // namespace morvek

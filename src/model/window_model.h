#pragma once

#include <string>

#include "model/controls.h"

namespace morvek {

// All working state of the main window, one member per control an action touches, named as the
// control. Initial values are those of a freshly created window, before Init.
struct WindowModel {
    WindowModel();

    // Source group
    Memo Memo1;  // source list
    // Job file group
    Edit Edit1;  // job file path
    // Script group
    Edit Edit2{{}, "C:\\MOVIE.AVS"};     // script path
    CheckBox CheckBox7{{false}, false};  // "Add to source script"
    CheckBox CheckBox6;                  // "Add to audio processing"
    // Hidden working lists
    Memo Memo2;  // script buffer; clipping scratch
    Memo Memo3;  // range list, start:length
    // Cropping group
    Edit Edit3{{}, "0"};                 // top
    Edit Edit4{{}, "0"};                 // bottom
    Edit Edit5{{}, "0"};                 // left
    Edit Edit6{{}, "0"};                 // right
    Edit Edit7{{}, "0"};                 // width left after cropping
    Edit Edit8{{}, "0"};                 // height left after cropping
    CheckBox CheckBox1{{false}, false};  // "Use cropping "
    CheckBox CheckBox8;                  // "AutoCrop"
    ComboBox ComboBox4;                  // deinterlace
    ComboBox ComboBox1;                  // denoise
    // Fading group
    CheckBox CheckBox2;                  // "Fade In+Out"
    CheckBox CheckBox3{{false}, false};  // "Cross Fade "
    Edit Edit9{{}, "50"};                // fade in and out length
    Edit Edit10{{}, "25"};               // cross-fade length
    // Hidden: VirtualDub folder, ending with a separator
    Edit VDubPath{{}, "C:\\winapp\\VirtualDub\\"};
    // Audio group
    Memo Memo5;               // audio list
    CheckBox CheckBox4;       // "Compress wave file with BeSweet"
    CheckBox CheckBox5;       // "Delete wavefile(s)"
    ComboBox ComboBox2;       // audio profile
    Memo BS_Profiles;         // hidden: name=value per audio profile
    Button Button8{{false}};  // "Process file(s)" of the audio group
    // Split group
    Memo Memo4;              // split list
    Edit Edit11{{}, "700"};  // split size in MB
    Button Button10;         // "Process file(s)" of the split group

    // The three open-file dialogs.
    OpenDialog OpenDialog1;  // sources; also the split list's Browse
    OpenDialog OpenDialog2;  // job file
    OpenDialog OpenDialog5;  // audio files

    // Unit-level texts, empty until set.
    std::string SourceFolder;     // remembered source folder
    std::string SplitToolFolder;  // split tool folder
    // Morvek.ini was there but could not be read at start-up: close leaves it alone.
    bool SettingsUnreadable = false;
};

}  // namespace morvek

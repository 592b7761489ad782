/*
 * Sets the start values that the header's member initializers leave out: the drop-down choices and
 * the open-file dialogs.
 */
#include "model/window_model.h"

namespace morvek {

WindowModel::WindowModel() {
    Deinterlace.Items = {"Interlaced", "FieldDeinterlace", "SmoothDeinterlace"};
    // Setting Text alone leaves ItemIndex at -1, although the text equals item 0; SetItemIndex(0)
    // would set both.
    Deinterlace.Text = "Interlaced";
    Denoise.Items = {"No denoise", "Low denoise", "Medium denoise", "Strong denoise", "FFT3D"};
    Denoise.Text = "No denoise";
    AudioProfile.Items = {"MP3", "OGG", "MP2", "AC3"};
    AudioProfile.Text = "MP3";

    SourceDialog.Filter = "Video File(s)|*.AVI;*.AVS;*.D2V;*.VOB;*.MPG;*.MPEG;*.M2V;*.MPV";
    SourceDialog.MultiSelect = true;
    SourceDialog.Resizable = true;
    JobFileDialog.Filter = "VirtualDub Config|*.VCF";
    AudioDialog.Filter = "AV-Files|*.AVI;*.AVS;*.WAV";
    AudioDialog.Title = "Please select AV file for Audio conversion:";
    AudioDialog.MultiSelect = true;
    AudioDialog.Resizable = true;
}

}  // namespace morvek

#include "model/window_model.h"

namespace morvek {

WindowModel::WindowModel() {
    ComboBox4.Items = {"Interlaced", "FieldDeinterlace", "SmoothDeinterlace"};
    ComboBox4.Text = "Interlaced";
    ComboBox1.Items = {"No denoise", "Low denoise", "Medium denoise", "Strong denoise", "FFT3D"};
    ComboBox1.Text = "No denoise";
    ComboBox2.Items = {"MP3", "OGG", "MP2", "AC3"};
    ComboBox2.Text = "MP3";

    OpenDialog1.Filter = "Video File(s)|*.AVI;*.AVS;*.D2V;*.VOB;*.MPG;*.MPEG;*.M2V;*.MPV";
    OpenDialog1.MultiSelect = true;
    OpenDialog1.Resizable = true;
    OpenDialog2.Filter = "VirtualDub Config|*.VCF";
    OpenDialog5.Filter = "AV-Files|*.AVI;*.AVS;*.WAV";
    OpenDialog5.Title = "Please select AV file for Audio conversion:";
    OpenDialog5.MultiSelect = true;
    OpenDialog5.Resizable = true;
}

}  // namespace morvek

/*
 * Has AviSynth open a script and puts the result into words for the user. OpenWrittenScript goes
 * from progress report to opening, then to a caption note or message box, and last tells the
 * desktop that the script was written. PreviewScript opens nothing itself: it checks name,
 * AviSynth and file in that order and passes the path on. Both turn the name into a whole path
 * first. ClipFactsText and WhyNotOpened only build text from the facts they are given.
 */
#include "script/script_check.h"

#include <cstdio>

#include "base/files.h"
#include "base/path.h"
#include "base/text.h"
#include "model/program_name.h"

namespace morvek {

namespace {

// "25", "29.97", "23.976": the value to three decimals, without the zeros at its end.
std::string Decimal(int64_t numerator, int64_t denominator) {
    // Half the denominator is added to round to the nearest thousandth: 30000/1001 gives 30000500
    // / 1001 = 29970, shown as "29.97". The denominator must not be zero.
    const int64_t thousandths = (numerator * 1000 + denominator / 2) / denominator;
    std::string text = std::to_string(thousandths / 1000);
    // The added 1000 keeps leading zeros: a remainder of 50 becomes "1050", then "050", and the
    // loop below leaves "05".
    std::string fraction = std::to_string(1000 + thousandths % 1000).substr(1);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    return fraction.empty() ? text : text + "." + fraction;
}

std::string Audio(const ClipFacts& clip) {
    // The rate alone decides whether there is sound; the channel count is not looked at without
    // one.
    if (clip.AudioRate <= 0) {
        return "no audio";
    }
    std::string channels;
    switch (clip.AudioChannels) {
        case 1:
            channels = "mono";
            break;
        case 2:
            channels = "stereo";
            break;
        default:
            channels = std::to_string(clip.AudioChannels) + " channels";
            break;
    }
    return "audio " + Decimal(clip.AudioRate, 1000) + " kHz " + channels;
}

}  // namespace

std::string ClipFactsText(const ClipFacts& clip) {
    // A clip without a width gets neither frame count nor duration, only its sound.
    if (clip.Width <= 0) {
        return "no video, " + Audio(clip);
    }
    // The duration divides by the numerator and the rate by the denominator, so both must be
    // positive; otherwise the text leaves out both figures.
    const bool rate = clip.FpsNumerator > 0 && clip.FpsDenominator > 0;
    std::string text = std::to_string(clip.Frames) + (clip.Frames == 1 ? " frame" : " frames");
    if (rate) {
        // Multiplying before dividing keeps fractional rates exact until the end: 1500 frames at
        // 25/1 make 60 seconds, 100 frames at 30000/1001 make 100100 / 30000 = 3.
        text += " (" + DurationText(clip.Frames * clip.FpsDenominator / clip.FpsNumerator) + ")";
    }
    text += ", " + std::to_string(clip.Width) + "x" + std::to_string(clip.Height) + " " +
            clip.ColourFormat;
    if (rate) {
        text += ", " + Decimal(clip.FpsNumerator, clip.FpsDenominator) + " fps";
    }
    return text + ", " + Audio(clip);
}

std::string WhyNotOpened(const ScriptOpening& opening) {
    using Outcome = ScriptOpening::Outcome;
    switch (opening.Result) {
        case Outcome::Refused:
        case Outcome::NoWine32:
            return opening.Error;
        case Outcome::TimedOut:
            return "AviSynth did not answer within " + std::to_string(opening.LimitSeconds) + " s" +
                   (opening.NotStopped.empty() ? "" : "\n\n" + opening.NotStopped);
        case Outcome::NoAnswer: {
            char code[16];
            // Padded to eight digits, so an exit code of 1 reads 0x00000001; with the closing NUL
            // that takes 11 of the 16 bytes.
            snprintf(code, sizeof code, "0x%08lX", opening.ExitCode);
            return "AviSynth ended without an answer (exit code " + std::string(code) + ")";
        }
        default:
            return {};
    }
}

void OpenWrittenScript(const std::string& written, Desktop& desktop) {
    // Returns before any progress report, so ScriptWritten is not called either.
    if (!desktop.HasAvisynth()) {
        return;
    }
    // The script field is free text: a relative name was written from the current folder, and
    // AviSynth's child, started elsewhere, is given the whole path.
    const std::string path = AbsolutePath(written);
    desktop.ReportProgress({"AviSynth", 0, 0, "opening", path, std::nullopt, 0});
    const ScriptOpening opening = desktop.OpenScript(path);
    using Outcome = ScriptOpening::Outcome;
    if (opening.Result == Outcome::Opened) {
        // Before the wait ends, so that the caption goes straight from the wait to the note.
        desktop.ShowNote(ExtractFileName(path) + ": " + ClipFactsText(opening.Clip) + kPreviewHint);
    }
    // Ends the progress reported above whatever the outcome, before any of the boxes below opens.
    desktop.ReportIdle();
    switch (opening.Result) {
        case Outcome::Opened:
            break;
        case Outcome::Refused:
            desktop.ShowMessage(kProgramName,
                                "AviSynth cannot open " + path + ":\n\n" + opening.Error);
            break;
        case Outcome::TimedOut:
        case Outcome::NoAnswer:
        case Outcome::NoWine32:
            // The path goes in front because the texts of WhyNotOpened do not name the script.
            desktop.ShowMessage(kProgramName, path + ":\n\n" + WhyNotOpened(opening));
            break;
        case Outcome::NotChecked:
            desktop.ShowNote(ExtractFileName(path) + ": not checked by AviSynth: " + opening.Error);
            break;
        case Outcome::NoAviSynth:
            // An AviSynth.dll that does not load (one for another kind of Windows, say) is no
            // AviSynth of this program's: as without one.
            break;
    }
    // Reached after failures too: the file has been written anew whether or not AviSynth accepts
    // it.
    desktop.ScriptWritten(path);
}

void PreviewScript(WindowModel& model, Desktop& desktop) {
    const std::string path = AbsolutePath(model.ScriptPath.Text);
    if (path.empty()) {
        desktop.ShowMessage(kProgramName,
                            "F5 shows the frames of the script named in the script field: name "
                            "one there, Save it, then press F5.");
        return;
    }
    if (!desktop.HasAvisynth()) {
        desktop.ShowMessage(kProgramName,
                            "F5 shows the frames your AviSynth makes of the script, but it cannot "
                            "be reached here.\n\n" +
                                desktop.AvisynthMissingText());
        return;
    }
    // The preview works from the file on disk, so a name in the field is not enough.
    if (!FileExists(path)) {
        desktop.ShowMessage(kProgramName, path +
                                              " does not exist yet: Save writes it; then F5 "
                                              "shows its frames.");
        return;
    }
    desktop.ShowPreview(path, model.Preview);
}

}  // namespace morvek

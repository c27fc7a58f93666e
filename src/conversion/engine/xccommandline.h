#ifndef XCCOMMANDLINE_H
#define XCCOMMANDLINE_H

#include "xcclip.h"
#include "xctstring.h"

#include <functional>
#include <vector>

class PresetProfile;

// Assembles the converter's command lines for one conversion job: the normal
// run, the short trial runs that choose how the converter opens the source,
// and the picture of PSP presets. Numbers are written in the "C" locale.
//
// A path that holds a double quote cannot be written into the command line
// (the quote would end the group early and split the path), so such a source,
// output or converter folder yields no command line at all.
class xcCommandLine
{
public:
    xcCommandLine(const xcTString &converterFolder, PresetProfile &preset,
                  const xcTString &presetString, const xcTString &outputFolder,
                  const xcTString &outputName);

    // Asked between two trial runs: true when the job has been stopped.
    void setStopQuery(std::function<bool()> stopped) { m_stopped = std::move(stopped); }

    // The whole command line of the normal run for the clip: decides the
    // clip's open type (trial runs), computes its videoOptions and records
    // the output path. Empty when the preset is empty or a path cannot be
    // written.
    xcTString build(xcClip &clip);
    // The output path chosen by the last build().
    const xcTString &outputPath() const { return m_outputPath; }
    // True when the last build() found the first picture of a picture
    // sequence free, so every numbered picture is this run's own.
    bool sequenceIsOwn() const { return m_sequenceOwn; }

    // The converter program: folder + "trakon", in double quotes when the
    // folder holds a blank.
    xcTString exe() const;
    // The parts of the command line, as the normal run (trial = false) or a
    // trial run (trial = true) writes them.
    xcTString clipPart(xcClip &clip, bool trial);
    xcTString audioPart() const;
    xcTString formatPart(bool trial, const xcTString &outputPath) const;
    // Output path for the clip in the folder (normalised, ending in "/").
    // A picture sequence yields a printf-style %0Nd pattern.
    xcTString outputPathIn(const xcClip &clip, const xcTString &folder, bool *sequenceOwn = nullptr) const;
    // The trial command for the candidate open type; empty when it cannot be
    // written.
    xcTString trialCommand(const xcClip &clip, const xcTString &candidate);
    // Runs the trials of the source's kind in order and returns the open
    // type: "", "qt" or "DS".
    xcTString decideOpenType(const xcClip &clip);
    // Folder of the trial outputs: outputFolder + "vc_test/", or, when a
    // folder of that name already exists, "vc_test-1/", "vc_test-2/" ... the
    // first name that is free when the trials begin.
    xcTString trialFolder() const;
    // Creates the trial folder under the first free name; false when none
    // could be created.
    bool makeTrialFolder();
    // Removes the trial folder this command line created, with the files the
    // trials wrote into it. A folder it did not create is never touched.
    void removeTrialFolder();

    // True when the preset writes numbered pictures (item "pcodec" present
    // and not "GIF").
    static bool writesSequence(const PresetProfile &preset);
    // videoOptions for a clip: crop, size, aspect and pad options.
    static xcTString pictureOptions(const PresetProfile &preset, const xcClip &clip);
    // The trial candidates for a source in order, and the open type used when
    // every trial fails.
    static std::vector<xcTString> openTypeTrials(const xcTString &source, xcTString *fallback);
    // The PSP picture command.
    static xcTString thumbnailCommand(const xcTString &exe, const xcTString &source, double seconds,
                                      const xcTString &outputPath);
    // Display size of a source picture (w x h) with display aspect a.
    static void displaySize(int w, int h, double a, int *dw, int *dh);
    // The highest frame rate the preset's H.264 level allows at its picture
    // size (w x h when the preset has none); 0 when the preset sets no level.
    static double levelFrameRate(const PresetProfile &preset, int w, int h);
    // " -r <rate>" when the preset keeps the source's frame rate and that rate
    // is above what the preset's level allows: the source rate halved until
    // it fits (59.94 becomes 29.97). Empty otherwise.
    static xcTString frameRateCap(const PresetProfile &preset, const xcClip &clip);
    // Processors for the converter's -threads option.
    static int processorCount();
    // Expands a %0Nd picture-sequence pattern with a number.
    static xcTString sequenceFileName(const xcTString &pattern, int number);

private:
    bool runTrial(const xcClip &clip, const xcTString &candidate);

    xcTString m_converterFolder;
    PresetProfile &m_preset;
    xcTString m_presetString;
    xcTString m_outputFolder;
    xcTString m_outputName;
    xcTString m_outputPath;
    bool m_sequenceOwn = false;
    xcTString m_trialFolder; // the folder the trials write into; empty before
    bool m_trialFolderOwn = false;
    std::function<bool()> m_stopped;
};

#endif // XCCOMMANDLINE_H

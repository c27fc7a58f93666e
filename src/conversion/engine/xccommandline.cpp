/*
 * Builds the converter's command line for one clip from a preset, its option string and an output
 * folder and name. build() is the entry point. It picks the output path, and when the clip's open
 * type is not known it runs short trial conversions (decideOpenType, runTrial, trialCommand) into
 * a trial folder of its own. It then removes that folder and joins the clip, audio and format
 * parts, choosing the final output path only after the trials. Between calls the object keeps the
 * trial folder with whether it made it, and the last output path with whether its picture sequence
 * is new. thumbnailCommand is a separate static builder.
 */
#include "xccommandline.h"

#include "xcquickrun.h"
#include "xcvideoconverttask.h"

#include "presetprofile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <dirent.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Wait and grace times in milliseconds, handed to xcQuickRun::run for each trial of an open type.
constexpr int kTrialWaitMs = 2000;
constexpr int kTrialGraceMs = 1000;

// True for any entry stat can reach, folders included; a broken link counts as missing.
bool fileExists(const xcTString &path)
{
    struct stat st;
    return ::stat(path.toUtf8().c_str(), &st) == 0;
}

// floor(x), moved up to the next even number when odd.
int evenUp(double x)
{
    // Example: 12.9 floors to 12 and stays; 13.4 floors to 13 and becomes 14.
    long long v = static_cast<long long>(std::floor(x));
    if (v % 2 != 0)
        ++v;
    return static_cast<int>(v);
}

// floor(x), moved down to the even number below when odd.
int evenDown(double x)
{
    // Example: 1279.7 floors to 1279 and becomes 1278.
    long long v = static_cast<long long>(std::floor(x));
    if (v % 2 != 0)
        --v;
    return static_cast<int>(v);
}

// Example: 481 becomes 482; even values are returned unchanged.
int roundUpEven(int v)
{
    return (v % 2 != 0) ? v + 1 : v;
}

// Callers give up on a command when a path holds a double quote, because it would end the group
// that quoted() opens.
bool hasQuote(const xcTString &text)
{
    return text.find(L'"') != std::wstring::npos;
}

xcTString quoted(const xcTString &text)
{
    return xcTString(L"\"") + text + L"\"";
}

// Counts decimal digits, e.g. 150 gives 3; zero and negative values give 0.
int numberOfDigits(long long value)
{
    int digits = 0;
    while (value > 0) {
        ++digits;
        value /= 10;
    }
    return digits;
}

} // namespace

// Both folders are normalised because later code appends names straight onto them, as in
// m_outputFolder + "vc_test/" and folder + m_outputName.
xcCommandLine::xcCommandLine(const xcTString &converterFolder, PresetProfile &preset,
                             const xcTString &presetString, const xcTString &outputFolder,
                             const xcTString &outputName)
    : m_converterFolder(xcTString::normaliseFolder(converterFolder)),
      m_preset(preset),
      m_presetString(presetString),
      m_outputFolder(xcTString::normaliseFolder(outputFolder)),
      m_outputName(outputName)
{
}

// hardware_concurrency may report 0 when the count is unknown; one thread is used then.
int xcCommandLine::processorCount()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

xcTString xcCommandLine::exe() const
{
    const xcTString path = m_converterFolder + xcVideoConvertTask::converterFileName();
    // An unquoted blank would split the program path into two arguments.
    if (path.find(L' ') != std::wstring::npos || path.find(L'\t') != std::wstring::npos)
        return quoted(path);
    return path;
}

// r is the stored pixel shape; a below 0.01 (including the -1 of an unknown aspect) or within
// 0.001 of r keeps w x h. Otherwise one side is stretched to a. Example: 720x576 with a = 16/9
// gives r = 1.25 < a, so dw = evenDown(576 * 1.7778) = 1024 and dh = 576.
void xcCommandLine::displaySize(int w, int h, double a, int *dw, int *dh)
{
    const double r = static_cast<double>(w) / static_cast<double>(h);
    if (a < 0.01 || std::fabs(r - a) <= 0.001) {
        *dw = w;
        *dh = h;
    } else if (r < a) {
        *dw = evenDown(h * a);
        *dh = h;
    } else {
        *dw = w;
        *dh = evenDown(w / a);
    }
}

// Returns crop, size, aspect and pad options that fit the source's display shape into the
// requested size according to the preset's zoom mode; empty when either the source or the result
// has no size.
xcTString xcCommandLine::pictureOptions(const PresetProfile &preset, const xcClip &clip)
{
    const int w = clip.width;
    const int h = clip.height;
    if (w == 0 || h == 0)
        return xcTString();

    // 1. The requested size.
    int reqW = 0;
    int reqH = 0;
    // A size of the preset with width 0 keeps the source's pixel size; h263 output is then moved
    // to a size that codec accepts.
    if (preset.GetSize(reqW, reqH)) {
        if (reqW == 0) {
            reqW = w;
            reqH = h;
        }
        if (preset.GetItemValue(L"vcodec") == L"h263") {
            int outW = reqW;
            int outH = reqH;
            PresetProfile::GetOutSizeForSpecialVcodec(reqW, reqH, outW, outH, L"h263");
            reqW = outW;
            reqH = outH;
        }
    } else if (preset.GetZoom() == 0) {
        reqW = w;
        reqH = h;
    } else {
        // Without a size of the preset the output keeps the source's display
        // size, so its shape is kept whatever the fitting mode.
        displaySize(w, h, clip.aspect, &reqW, &reqH);
    }
    if (reqW <= 0 || reqH <= 0)
        return xcTString();

    // 3. Display size of the source.
    int dw = 0;
    int dh = 0;
    displaySize(w, h, clip.aspect, &dw, &dh);
    if (dw <= 0 || dh <= 0)
        return xcTString();
    const double rs = static_cast<double>(dw) / static_cast<double>(dh);

    // 4. Even output size.
    const int w2 = roundUpEven(reqW);
    const int h2 = roundUpEven(reqH);
    int scaledW = w2;
    int scaledH = h2;
    // ro is the shape of the even output size, which is also the target unless zoom 3 or a preset
    // aspect above 1 replaces it.
    const double ro = static_cast<double>(w2) / static_cast<double>(h2);
    double aspectOut = ro;

    // 5. Target aspect.
    const int zoom = preset.GetZoom();
    double ta = ro;
    if (zoom == 3) {
        ta = rs;
        aspectOut = rs;
    } else if (preset.GetAspectratio() > 1.0) {
        ta = preset.GetAspectratio();
        aspectOut = ta;
    }

    // 6. Crops and pads.
    int cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
    int padLeft = 0, padRight = 0, padTop = 0, padBottom = 0;
    // Mode 0 pads the whole difference. Example: source 720x576 at 16/9 (rs 1.7778) into 640x480
    // (ta 1.3333) gives padTop = evenUp((0.75 - 0.5625) * 640 / 2) = 60 and scaledH = 480 - 120 =
    // 360. Mode 1 splits the difference into half a crop and half a pad (the /4 factors). Mode 2
    // crops only and keeps the full size. Mode 3 sets ta to rs, so no branch adds crop or pad.
    if (zoom == 0) {
        if (ta > rs) {
            padLeft = padRight = evenUp((ta - rs) * h2 / 2);
            scaledW = w2 - 2 * padLeft;
        } else {
            padTop = padBottom = evenUp((1.0 / ta - 1.0 / rs) * w2 / 2);
            scaledH = h2 - 2 * padTop;
        }
    } else if (zoom == 1) {
        if (ta > rs) {
            cropTop = cropBottom = evenUp((1.0 / rs - 1.0 / ta) * w / 4);
            padLeft = padRight = evenUp((ta - rs) * h2 / 4);
            scaledW = w2 - 2 * padLeft;
        } else {
            cropLeft = cropRight = evenUp((rs - ta) * h / 4);
            padTop = padBottom = evenUp((1.0 / ta - 1.0 / rs) * w2 / 4);
            scaledH = h2 - 2 * padTop;
        }
    } else if (zoom == 2) {
        if (ta > rs)
            cropTop = cropBottom = evenUp((1.0 / rs - 1.0 / ta) * w / 2);
        else
            cropLeft = cropRight = evenUp((rs - ta) * h / 2);
    }

    // 7. The options.
    xcTString out;
    if (cropLeft)
        out += xcTString::format(" -cropleft %d", cropLeft);
    if (cropRight)
        out += xcTString::format(" -cropright %d", cropRight);
    if (cropTop)
        out += xcTString::format(" -croptop %d", cropTop);
    if (cropBottom)
        out += xcTString::format(" -cropbottom %d", cropBottom);
    out += xcTString::format(" -s %dx%d", scaledW, scaledH);
    // When the preset names an aspect other than Auto, no -aspect is written here.
    const PresetProfileItem *aspectItem = preset.GetProfileItem(L"aspect");
    const bool presetAspect = aspectItem && !aspectItem->GetValue().empty()
                              && !xcTString(aspectItem->GetValue()).equalsNoCase(L"Auto");
    if (!presetAspect)
        out += xcTString::format(" -aspect %.4f", aspectOut);
    if (padLeft)
        out += xcTString::format(" -padleft %d", padLeft);
    if (padRight)
        out += xcTString::format(" -padright %d", padRight);
    if (padTop)
        out += xcTString::format(" -padtop %d", padTop);
    if (padBottom)
        out += xcTString::format(" -padbottom %d", padBottom);
    return out;
}

// Time options come from the preset, not from clip.start and clip.end. A trial returns after the
// input and picture options, leaving the clip untouched; the full form also adds the DV target and
// stores the picture options in clip.videoOptions.
xcTString xcCommandLine::clipPart(xcClip &clip, bool trial)
{
    xcTString out;
    // 1. Time options, from the preset alone.
    const double start = static_cast<double>(m_preset.GetStartTime()) / 1000000.0;
    const double length = static_cast<double>(m_preset.GetDuration()) / 1000000.0;
    if (start > 0.001)
        out += xcTString::format(" -ss %.2f", start);
    if (length >= 0.001)
        out += xcTString::format(" -t %.2f", length);
    // 2. Opening hint.
    if (clip.openType == L"qt")
        out += L" -f qt";
    // 3. Input.
    xcTString address = clip.inputAddress();
    // The DS form replaces inputAddress() with the source path behind a "DS:" prefix and two
    // backslashes.
    if (clip.openType == L"DS")
        address = xcTString(L"DS:\\\\") + clip.source;
    out += L" -i " + quoted(address);

    const int type = m_preset.GetType();
    if (trial) {
        if (type == 1 || type == 3)
            out += pictureOptions(m_preset, clip);
        return out;
    }

    // 4. DV target.
    if (m_preset.GetFormat() == L"dv") {
        int w = 0;
        int h = 0;
        const bool hasSize = m_preset.GetSize(w, h);
        // A DV preset of any other size is rewritten to 720x576 in the preset itself, so
        // pictureOptions below and any later GetSize see that size.
        if (hasSize && w == 720 && h == 576) {
            out += L" -r 25 -target dv ";
        } else if (hasSize && w == 720 && h == 480) {
            out += L" -r 29.97 -target dv ";
        } else {
            m_preset.SetItemValue(L"s", L"720x576");
            out += L" -r 25 -target dv ";
        }
    }
    // 5. Picture size options.
    if (type == 1 || type == 3) {
        clip.videoOptions = pictureOptions(m_preset, clip);
        out += clip.videoOptions;
    }
    return out;
}

// Each volume step adds 64 per 25%, e.g. "150%" gives " -vol 384"; an unlisted value adds nothing.
// For VBR sound the vbrquality digit picks the row and the codec picks the column, e.g. vorbis at
// quality "4" gives " -aq 0.5".
xcTString xcCommandLine::audioPart() const
{
    static const struct {
        const wchar_t *percent;
        const wchar_t *number;
    } volumes[] = {{L"25%", L"64"},   {L"50%", L"128"},  {L"75%", L"192"},  {L"100%", L"256"},
                   {L"125%", L"320"}, {L"150%", L"384"}, {L"175%", L"448"}, {L"200%", L"512"}};
    static const wchar_t *vbr[10][3] = {
        {L"0", L"0.1", L"10"},  {L"1", L"0.2", L"50"},  {L"2", L"0.3", L"100"}, {L"3", L"0.4", L"150"},
        {L"4", L"0.5", L"200"}, {L"5", L"0.6", L"300"}, {L"6", L"0.7", L"350"}, {L"7", L"0.8", L"400"},
        {L"8", L"0.9", L"450"}, {L"9", L"0.99", L"500"}};

    xcTString out;
    const xcTString vol = m_preset.GetItemValue(L"vol");
    for (const auto &v : volumes) {
        if (vol.equalsNoCase(v.percent)) {
            out += xcTString(L" -vol ") + v.number;
            break;
        }
    }
    if (xcTString(m_preset.GetItemValue(L"2-pass")).equalsNoCase(L"True"))
        out += L" ";

    const xcTString acodec = m_preset.GetItemValue(L"acodec");
    int column = -1;
    if (acodec.equalsNoCase(L"mp3"))
        column = 0;
    else if (acodec.equalsNoCase(L"vorbis"))
        column = 1;
    else if (acodec.equalsNoCase(L"libfaac"))
        column = 2;
    if (column >= 0) {
        if (xcTString(m_preset.GetItemValue(L"cbrorvbr")).equalsNoCase(L"VBR")) {
            out += L" -flags 2 ";
            out += L" -aq ";
            const std::wstring quality = m_preset.GetItemValue(L"vbrquality");
            for (int row = 0; row < 10; ++row) {
                if (quality == std::to_wstring(row)) {
                    out += vbr[row][column];
                    break;
                }
            }
        }
    } else if (acodec.equalsNoCase(L"wmalsl")) {
        out += L" -ab ";
        out += L" 128k ";
    }
    return out;
}

// Appends the preset's own option string, then the format options, the thread count and the output
// path last. Type 3 writes one picture per interval: pi "2" gives " -r 1.0/2.0000 -bt 400.00K",
// and the interval is kept at 0.01 or more.
xcTString xcCommandLine::formatPart(bool trial, const xcTString &outputPath) const
{
    xcTString out = L" " + m_presetString;
    // The effect and split settings keep their defaults and add nothing.
    const int type = m_preset.GetType();
    const xcTString format = m_preset.GetFormat();
    if (type == 3) {
        const double interval = std::max(xcTString::toDouble(m_preset.GetItemValue(L"pi")), 0.01);
        out += xcTString::format(" -r 1.0/%.4f -bt %.2fK", interval, 200.0 * interval);
    } else {
        if (format.equalsNoCase(L"xwmv") || format.equalsNoCase(L"rmvb"))
            out += L" -pix_fmt yuv420p";
        // -f is named only when the format differs from the extension (or is vob); qt is written
        // as mov.
        if (!format.equalsNoCase(m_preset.GetExtName()) || format.equalsNoCase(L"vob"))
            out += L" -f " + (format.equalsNoCase(L"qt") ? xcTString(L"mov") : format);

        const xcTString sname = xcTString(m_preset.GetSName()).trimmed();
        static const struct {
            const wchar_t *name;
            const wchar_t *option;
        } tags[] = {{L"DivX", L" -vtag DX50"},     {L"DPG", L" -dpg_type 0"},
                    {L"DPG2", L" -dpg_type 2"},    {L"DPG3", L" -dpg_type 3"},
                    {L"DPG4", L" -dpg_type 4"},    {L"SWF+HTML", L" -web_flash"}};
        for (const auto &t : tags) {
            if (sname.equalsNoCase(t.name))
                out += t.option;
        }

        // A DV preset gets its rate from clipPart instead.
        if (m_preset.GetProfileItem(L"r") && format != L"dv") {
            const double rate = xcTString::toDouble(m_preset.GetItemValue(L"r"));
            if (rate > 0.01)
                out += xcTString::format(" -r %.2f", rate);
        }
    }
    // Trials run without -threads; picture output (type 3) uses one thread, other outputs one per
    // processor.
    if (!trial)
        out += xcTString::format(" -threads %d", type == 3 ? 1 : processorCount());
    out += L" ";
    out += L" -y " + quoted(outputPath);
    return out;
}

// Fills the last "%0<width>d" with number, zero-padded: "a_%03d.jpg" with 7 gives "a_007.jpg", and
// 1234 stays "a_1234.jpg". A pattern without that form comes back unchanged.
xcTString xcCommandLine::sequenceFileName(const xcTString &pattern, int number)
{
    const size_t percent = pattern.rfind(L"%0");
    if (percent == std::wstring::npos)
        return pattern;
    size_t pos = percent + 2;
    int width = 0;
    while (pos < pattern.size() && pattern[pos] >= L'0' && pattern[pos] <= L'9') {
        width = width * 10 + (pattern[pos] - L'0');
        ++pos;
    }
    if (pos >= pattern.size() || pattern[pos] != L'd')
        return pattern;
    xcTString digits = std::to_wstring(number);
    if (static_cast<int>(digits.size()) < width)
        digits = xcTString(static_cast<size_t>(width) - digits.size(), L'0') + digits;
    return pattern.substr(0, percent) + digits + pattern.substr(pos + 1);
}

// A preset with a pcodec item other than GIF writes numbered pictures; without one it writes a
// single file.
bool xcCommandLine::writesSequence(const PresetProfile &preset)
{
    const PresetProfileItem *pcodec = preset.GetProfileItem(L"pcodec");
    return pcodec && !xcTString(pcodec->GetValue()).equalsNoCase(L"GIF");
}

// Single outputs are folder + m_outputName. For a sequence the picture count is the clip's length
// (or the preset's duration when set) over the interval (at least 0.1 s). Example: a 30 s clip at
// pi 2 gives 15 pictures, 2 digits and the pattern base_%02d.<ext>. Up to 20 numbered variants
// base(n)_ are tried while the first picture's name already exists. *sequenceOwn is true only when
// the chosen first name is free.
xcTString xcCommandLine::outputPathIn(const xcClip &clip, const xcTString &folder, bool *sequenceOwn) const
{
    if (sequenceOwn)
        *sequenceOwn = false;
    if (!writesSequence(m_preset))
        return folder + m_outputName;

    double total = clip.end < 0 ? 0.0 : static_cast<double>(clip.end - clip.start) / 1000000.0;
    const double presetLength = static_cast<double>(m_preset.GetDuration()) / 1000000.0;
    if (presetLength > 0.001)
        total = presetLength;
    const double interval = std::max(xcTString::toDouble(m_preset.GetItemValue(L"pi")), 0.1);
    const long long count = static_cast<long long>(std::floor(total / interval));
    const int digits = numberOfDigits(count);
    xcTString ext = m_preset.GetExtName();
    if (ext.empty())
        ext = xcTString::extensionOf(m_outputName);
    const xcTString base = xcTString::withoutExtension(m_outputName);
    // The first picture's name as the pattern writes it, e.g. "001" for 3 digits; with fewer than
    // 2 digits it is "1".
    const xcTString first = digits < 2 ? xcTString(L"1") : xcTString(static_cast<size_t>(digits - 1), L'0') + L"1";

    auto firstName = [&](int n) {
        if (n == 0)
            return base + L"_" + first + L"." + ext;
        return base + L"(" + std::to_wstring(n) + L")_" + first + L"." + ext;
    };
    int n = 0;
    while (fileExists(folder + firstName(n)) && n < 20)
        ++n;
    if (sequenceOwn)
        *sequenceOwn = !fileExists(folder + firstName(n));
    const xcTString pattern = L"_%0" + std::to_wstring(digits) + L"d." + ext;
    if (n == 0)
        return folder + base + pattern;
    return folder + base + L"(" + std::to_wstring(n) + L")" + pattern;
}

// Before makeTrialFolder has run this is the default name, without checking that the folder
// exists.
xcTString xcCommandLine::trialFolder() const
{
    return m_trialFolder.empty() ? xcTString(m_outputFolder + L"vc_test/") : m_trialFolder;
}

// Tries vc_test/, then vc_test-1/ up to vc_test-99/, and owns only a folder it created itself. A
// failure other than EEXIST keeps that name without owning it, so removeTrialFolder will not empty
// it. False once all 100 names exist, which makes runTrial fail.
bool xcCommandLine::makeTrialFolder()
{
    if (!m_trialFolder.empty())
        return true;
    // mkdir fails on an existing name, so a folder of the user's is never
    // taken for ours, whatever it holds.
    for (int n = 0; n < 100; ++n) {
        const xcTString name = n == 0 ? xcTString(L"vc_test/") : xcTString(L"vc_test-" + std::to_wstring(n) + L"/");
        const xcTString folder = m_outputFolder + name;
        if (::mkdir(folder.toUtf8().c_str(), 0777) == 0) {
            m_trialFolder = folder;
            m_trialFolderOwn = true;
            return true;
        }
        if (errno != EEXIST) {
            // No folder can be made here (the output folder is missing or
            // read-only): the trials still tell whether the source opens.
            m_trialFolder = folder;
            return true;
        }
    }
    return false;
}

// Removes only the non-folder entries directly inside the folder (lstat, so a link is removed and
// not its target), then the folder; rmdir fails and leaves it when a subfolder remains. A folder
// not made here is only forgotten.
void xcCommandLine::removeTrialFolder()
{
    if (!m_trialFolderOwn) {
        m_trialFolder.clear();
        return;
    }
    const std::string folder = m_trialFolder.toUtf8();
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (dirent *entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + name;
            struct stat st;
            if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
                ::unlink(path.c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(folder.c_str());
    m_trialFolderOwn = false;
    m_trialFolder.clear();
}


// Lists the open types to try, in order, and sets the one used when all fail. DS: sources and swf
// files get no trials and an empty fallback. QuickTime-family extensions try the default, then
// "qt", and fall back to DS. rm and rmvb try DS alone with an empty fallback; every other
// extension tries the default and falls back to DS.
std::vector<xcTString> xcCommandLine::openTypeTrials(const xcTString &source, xcTString *fallback)
{
    *fallback = xcTString();
    if (source.startsWithNoCase(L"DS:"))
        return {};
    const xcTString ext = xcTString::extensionOf(xcTString::fileNameOf(source)).lowerCase();
    if (ext == L"swf")
        return {};
    if (ext == L"mov" || ext == L"mp4" || ext == L"3gp" || ext == L"3g2" || ext == L"qt") {
        *fallback = L"DS";
        return {xcTString(), xcTString(L"qt")};
    }
    if (ext == L"rm" || ext == L"rmvb")
        return {xcTString(L"DS")};
    *fallback = L"DS";
    return {xcTString()};
}

// Works on a copy, so the caller's clip keeps its open type; the output goes into the trial
// folder. An empty result makes runTrial report failure.
xcTString xcCommandLine::trialCommand(const xcClip &clip, const xcTString &candidate)
{
    xcClip trialClip(clip);
    trialClip.openType = candidate;
    const xcTString folder = trialFolder();
    const xcTString output = outputPathIn(trialClip, folder);
    if (hasQuote(trialClip.source) || hasQuote(output) || hasQuote(m_converterFolder))
        return xcTString();
    return exe() + L" -@ " + clipPart(trialClip, true) + formatPart(true, output);
}

// A trial counts as passing when it ends with code 0 or when xcQuickRun reports TERMINATED;
// m_stopped is handed on so a cancel can cut the run short.
bool xcCommandLine::runTrial(const xcClip &clip, const xcTString &candidate)
{
    if (m_converterFolder.empty() || !makeTrialFolder())
        return false;
    const xcTString command = trialCommand(clip, candidate);
    if (command.empty())
        return false;
    uint32_t exitCode = 1;
    const int result = xcQuickRun::run(command, kTrialWaitMs, kTrialGraceMs, &exitCode, m_stopped);
    if (result == xcQuickRun::TERMINATED)
        return true;
    return result == xcQuickRun::ENDED && exitCode == 0;
}

// The first trial that passes wins. m_stopped is checked before each trial, and a stop yields the
// empty open type rather than the fallback.
xcTString xcCommandLine::decideOpenType(const xcClip &clip)
{
    xcTString fallback;
    const std::vector<xcTString> trials = openTypeTrials(clip.source, &fallback);
    if (trials.empty())
        return fallback;
    for (const auto &candidate : trials) {
        if (m_stopped && m_stopped())
            return xcTString();
        if (runTrial(clip, candidate))
            return candidate;
    }
    return fallback;
}

// m_outputPath and m_sequenceOwn are cleared first, so any early return leaves them empty. An
// empty preset, or a double quote in the source, output or converter path, gives an empty command.
xcTString xcCommandLine::build(xcClip &clip)
{
    m_outputPath.clear();
    m_sequenceOwn = false;
    if (m_preset.IsEmpty())
        return xcTString();
    bool sequenceOwn = false;
    const xcTString output = outputPathIn(clip, m_outputFolder, &sequenceOwn);
    if (hasQuote(clip.source) || hasQuote(output) || hasQuote(m_converterFolder))
        return xcTString();

    const int type = m_preset.GetType();
    xcTString args = L" -@ ";
    if (type == 1)
        args += xcTString::format(" -zoom %d ", m_preset.GetZoom());
    const xcTString sname = m_preset.GetSName();
    if (sname.equalsNoCase(L"vcd") || sname.equalsNoCase(L"dvd") || sname.equalsNoCase(L"svcd"))
        args += L" -target " + sname.lowerCase();

    // Trials run only here, before clipPart, which needs the chosen open type; the trial folder is
    // removed straight after.
    if (!clip.openTypeKnown)
        clip.openType = decideOpenType(clip);
    args += clipPart(clip, false);
    removeTrialFolder();

    args += L" "; // the subtitle settings, never enabled
    args += audioPart();
    if (clip.silentSound && type == 1)
        args += L" -asilent";
    if (type == 1)
        args += frameRateCap(m_preset, clip);
    // Chosen after the trials, which write into their own folder only.
    m_outputPath = outputPathIn(clip, m_outputFolder, &m_sequenceOwn);
    args += formatPart(false, m_outputPath);
    return exe() + args;
}

// For h264 only: the frame rate the preset's level allows at the output size (the preset's size
// when set, else w x h); 0 when unknown. Example: level "3" gives 30 tenths, 40500 macroblocks per
// second; 720x576 has 45 * 36 = 1620 per frame, so the cap is 25.
double xcCommandLine::levelFrameRate(const PresetProfile &preset, int w, int h)
{
    if (!xcTString(preset.GetItemValue(L"vcodec")).equalsNoCase(L"h264"))
        return 0;
    const xcTString level = preset.GetItemValue(L"level");
    if (level.empty())
        return 0;
    // "13" and "1.3" both name level 1.3; "3" names 3.0.
    double value = xcTString::toDouble(level);
    if (level.find(L'.') == std::wstring::npos && value >= 10)
        value /= 10.0;
    const int tenths = static_cast<int>(std::lround(value * 10));
    // Macroblocks per second each level allows.
    static const struct {
        int level;
        double macroblocks;
    } limits[] = {{10, 1485},    {11, 3000},    {12, 6000},    {13, 11880},   {20, 11880},
                  {21, 19800},   {22, 20250},   {30, 40500},   {31, 108000},  {32, 216000},
                  {40, 245760},  {41, 245760},  {42, 522240},  {50, 589824},  {51, 983040},
                  {52, 2073600}};
    double macroblocks = 0;
    for (const auto &l : limits) {
        if (l.level == tenths)
            macroblocks = l.macroblocks;
    }
    int pw = 0;
    int ph = 0;
    if (preset.GetSize(pw, ph) && pw > 0 && ph > 0) {
        w = pw;
        h = ph;
    }
    if (macroblocks <= 0 || w <= 0 || h <= 0)
        return 0;
    const double perFrame = std::ceil(w / 16.0) * std::ceil(h / 16.0);
    return macroblocks / perFrame;
}

// Only when the preset sets no rate and the source rate is known. The rate is halved until it fits
// under the cap: 50 fps under a 25 cap gives " -r 25.000", and 59.94 gives 29.97 and then 14.985.
xcTString xcCommandLine::frameRateCap(const PresetProfile &preset, const xcClip &clip)
{
    if (preset.GetProfileItem(L"r") || clip.frameRate <= 0)
        return xcTString();
    const double cap = levelFrameRate(preset, clip.width, clip.height);
    if (cap <= 0 || clip.frameRate <= cap + 0.001)
        return xcTString();
    double rate = clip.frameRate;
    while (rate > cap + 0.001)
        rate /= 2;
    return xcTString::format(" -r %.3f", rate);
}

// Builds a command writing a 160x120 MJPEG picture beside the output, with .THM replacing its
// extension. exe is used as given, and empty arguments or a double quote in a path give an empty
// command.
xcTString xcCommandLine::thumbnailCommand(const xcTString &exe, const xcTString &source, double seconds,
                                          const xcTString &outputPath)
{
    if (exe.empty() || source.empty() || outputPath.empty())
        return xcTString();
    const xcTString picture = xcTString::withoutExtension(outputPath) + L".THM";
    if (hasQuote(source) || hasQuote(picture))
        return xcTString();
    return exe + L" -@ -y -i " + quoted(source) + xcTString::format(" -ss %.2f ", seconds)
           + L" -f image2 -vcodec mjpeg  -vframes 5 -s 160x120 -an  " + quoted(picture);
}

/*
 * Holds one preset in memory and turns it into converter arguments and size estimates. Load clears
 * the preset, reads "<folder>/<id>.preset" through PresetFile, converts the [preset] keys into
 * typed fields with ranges and fallbacks, and copies each [items] pair into an owned
 * PresetProfileItem. Every item lookup goes through FindItem, a case-insensitive linear search
 * that returns the first match. GetTrakonString and CalcAVOutputFileSize read only these fields
 * and items, and GetOutSizeForSpecialVcodec is a static helper that GetTrakonString uses to snap
 * h263 sizes.
 */
#include "presetprofile.h"

#include "presetfile.h"
#include "presettext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Longest start or duration a preset may give: 100000 hours.
const double kMaxSeconds = 360000000.0;

// Unparsable, zero, negative and NaN text all give 0, meaning none; larger values are capped at
// kMaxSeconds and rounded, so "1.5" gives 1500000.
int64_t secondsToMicroseconds(const std::wstring &text)
{
    double seconds = 0.0;
    if (!PresetText::ToDouble(text, seconds) || !(seconds > 0.0))
        return 0;
    return static_cast<int64_t>(std::llround(std::min(seconds, kMaxSeconds) * 1000000.0));
}

// Out-of-range values fall back instead of being clamped: a type of "4" gives PROFILE_TYPE_NONE,
// not PROFILE_TYPE_PICTURE.
int boundedInt(const std::wstring &text, int low, int high, int fallback)
{
    int v = 0;
    if (!PresetText::ToInt(text, v) || v < low || v > high)
        return fallback;
    return v;
}

// The video and audio options, each in the order they are written.
const wchar_t *const kVideoOptions[] = {L"vcodec", L"vprofile", L"level", L"b", L"maxrate",
                                        L"bufsize", L"g", L"qscale", L"pix_fmt", L"vtag"};
const wchar_t *const kAudioOptions[] = {L"acodec", L"ab", L"ar", L"ac", L"atag"};

} // namespace

PresetProfile::PresetProfile() = default;

PresetProfile::~PresetProfile() = default;

// CopyFrom clones every item, so a copy never shares PresetProfileItem objects with its source.
PresetProfile::PresetProfile(const PresetProfile &other)
{
    CopyFrom(other);
}

PresetProfile &PresetProfile::operator=(const PresetProfile &other)
{
    CopyFrom(other);
    return *this;
}

void PresetProfile::SetID(const std::wstring &id)
{
    m_id = id;
}

void PresetProfile::Clear()
{
    m_name.clear();
    m_sname.clear();
    m_ext.clear();
    m_format.clear();
    m_type = PROFILE_TYPE_NONE;
    m_zoom = 0;
    m_order = 0;
    m_aspectRatio = 0.0;
    m_startUs = 0;
    m_durationUs = 0;
    m_items.clear();
}

bool PresetProfile::IsEmpty() const
{
    // The identifier, zoom, order, aspect ratio, start and duration are not consulted.
    return m_type == PROFILE_TYPE_NONE && m_items.empty() && m_name.empty() && m_sname.empty()
            && m_ext.empty() && m_format.empty();
}

bool PresetProfile::Load(const std::wstring &folder)
{
    // Clearing first means every failure below leaves an empty preset that still has its
    // identifier.
    Clear();
    // The identifier is checked before it becomes part of a file path.
    if (!PresetText::IsValidId(m_id))
        return false;
    std::wstring path = folder;
    // A separator is added only when missing; an empty folder gives the bare "<id>.preset".
    if (!path.empty() && path.back() != L'/' && path.back() != L'\\')
        path += L'/';
    path += m_id + PresetFile::kSuffix;

    PresetFile file;
    if (!file.Read(path))
        return false;

    m_name = file.Header(L"name");
    m_sname = file.Header(L"sname");
    m_ext = file.Header(L"ext");
    // Any number of leading dots are removed, so ".mp4" and "..mp4" both become "mp4".
    while (!m_ext.empty() && m_ext[0] == L'.')
        m_ext.erase(0, 1);
    m_format = file.Header(L"format");
    // Only 1 to 3 count; anything else makes the preset typeless, and PresetManager::Load skips
    // typeless presets.
    m_type = boundedInt(file.Header(L"type"), PROFILE_TYPE_VIDEO, PROFILE_TYPE_PICTURE, PROFILE_TYPE_NONE);
    m_zoom = boundedInt(file.Header(L"zoom"), 0, 3, 0);
    m_order = boundedInt(file.Header(L"order"), std::numeric_limits<int>::min(),
                         std::numeric_limits<int>::max(), 0);
    double ratio = 0.0;
    // The header value is kept only when ToRatio accepts it; while it stays 0, GetAspectratio
    // falls back to item "aspect".
    m_aspectRatio = PresetText::ToRatio(file.Header(L"aspectratio"), ratio) ? ratio : 0.0;
    m_startUs = secondsToMicroseconds(file.Header(L"start"));
    m_durationUs = secondsToMicroseconds(file.Header(L"duration"));
    for (const auto &item : file.Items())
        m_items.push_back(std::make_unique<PresetProfileItem>(item.first, item.second));
    return true;
}

bool PresetProfile::GetSize(int &width, int &height) const
{
    const PresetProfileItem *item = GetProfileItem(L"s");
    if (!item)
        return false;
    int w = 0;
    int h = 0;
    if (!PresetText::ToSize(item->GetValue(), w, h))
        return false;
    // width and height are written only on success, so on false the caller's values stay as they
    // were.
    width = w;
    height = h;
    return true;
}

double PresetProfile::GetAspectratio() const
{
    if (m_aspectRatio > 0.0)
        return m_aspectRatio;
    double ratio = 0.0;
    if (PresetText::ToRatio(GetItemValue(L"aspect"), ratio))
        return ratio;
    return 0.0;
}

int PresetProfile::FindItem(const std::wstring &name) const
{
    // The index is returned as int so that -1 can mean absent.
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (PresetText::EqualsNoCase(m_items[i]->GetName(), name))
            return static_cast<int>(i);
    }
    return -1;
}

std::wstring PresetProfile::GetItemValue(const std::wstring &name) const
{
    const PresetProfileItem *item = GetProfileItem(name);
    return item ? item->GetValue() : std::wstring();
}

const PresetProfileItem *PresetProfile::GetProfileItem(const std::wstring &name) const
{
    const int i = FindItem(name);
    return i < 0 ? nullptr : m_items[static_cast<size_t>(i)].get();
}

PresetProfileItem *PresetProfile::GetProfileItem(const std::wstring &name)
{
    const int i = FindItem(name);
    return i < 0 ? nullptr : m_items[static_cast<size_t>(i)].get();
}

void PresetProfile::SetItemValue(const std::wstring &name, const std::wstring &value)
{
    if (name.empty())
        return;
    // An existing item keeps its stored spelling and only gets the new value.
    if (PresetProfileItem *item = GetProfileItem(name))
        item->SetValue(value);
    else
        m_items.push_back(std::make_unique<PresetProfileItem>(name, value));
}

bool PresetProfile::RemoveItem(const std::wstring &name)
{
    const int i = FindItem(name);
    if (i < 0)
        return false;
    // Later items shift down, but each is held by unique_ptr, so their addresses, and pointers to
    // them from GetProfileItem, do not change.
    m_items.erase(m_items.begin() + i);
    return true;
}

const PresetProfileItem *PresetProfile::GetItemAt(size_t index) const
{
    return index < m_items.size() ? m_items[index].get() : nullptr;
}

void PresetProfile::CopyFrom(const PresetProfile &other)
{
    // Without this check, self-assignment would clear m_items before copying from them.
    if (&other == this)
        return;
    m_id = other.m_id;
    m_name = other.m_name;
    m_sname = other.m_sname;
    m_ext = other.m_ext;
    m_format = other.m_format;
    m_type = other.m_type;
    m_zoom = other.m_zoom;
    m_order = other.m_order;
    m_aspectRatio = other.m_aspectRatio;
    m_startUs = other.m_startUs;
    m_durationUs = other.m_durationUs;
    m_items.clear();
    m_items.reserve(other.m_items.size());
    for (const auto &item : other.m_items)
        m_items.push_back(std::make_unique<PresetProfileItem>(*item));
}

std::wstring PresetProfile::GetTrakonString(bool forEngine) const
{
    std::wstring out;
    // Each option becomes "-name" or "-name value", with one blank between options and none at
    // either end.
    auto emit = [&out](const std::wstring &option, const std::wstring &value) {
        if (!out.empty())
            out += L' ';
        out += L'-';
        out += option;
        if (!value.empty()) {
            out += L' ';
            out += value;
        }
    };
    auto emitItem = [&](const wchar_t *name) {
        const PresetProfileItem *item = GetProfileItem(name);
        // Items that are missing, or whose value fails IsSafeArgument, are left out without
        // notice.
        if (item && PresetText::IsSafeArgument(item->GetValue()))
            emit(name, item->GetValue());
    };
    auto isOn = [this](const wchar_t *name) {
        const PresetProfileItem *item = GetProfileItem(name);
        return item && item->IsOn();
    };

    // Sound-only presets and presets with "vn" switched on emit just -vn, so no video option, size
    // or aspect appears.
    if (m_type == PROFILE_TYPE_AUDIO || isOn(L"vn")) {
        emit(L"vn", std::wstring());
    } else {
        for (const wchar_t *name : kVideoOptions)
            emitItem(name);
        if (!forEngine) {
            int w = 0;
            int h = 0;
            // Only a positive width and height give -s, so a width of 0 (the source size) emits
            // none.
            if (GetSize(w, h) && w > 0 && h > 0) {
                // With vcodec h263, "s=320x240" becomes "-s 352x288"; other codecs keep their
                // size.
                GetOutSizeForSpecialVcodec(w, h, w, h, GetItemValue(L"vcodec"));
                emit(L"s", std::to_wstring(w) + L"x" + std::to_wstring(h));
            }
            emitItem(L"r");
        }
        const std::wstring aspect = GetItemValue(L"aspect");
        // An aspect of "auto" (ignoring case and surrounding blanks) is not passed on.
        if (!PresetText::EqualsNoCase(PresetText::Trim(aspect), L"auto"))
            emitItem(L"aspect");
    }

    if (isOn(L"an")) {
        emit(L"an", std::wstring());
    } else {
        for (const wchar_t *name : kAudioOptions)
            emitItem(name);
    }

    // The container name "qt" is written as "mov".
    if (!forEngine && PresetText::IsSafeArgument(m_format))
        emit(L"f", PresetText::EqualsNoCase(m_format, L"qt") ? std::wstring(L"mov") : m_format);
    return out;
}

int64_t PresetProfile::CalcAVOutputFileSize(int64_t durationUs, int vbitrate, int abitrate,
                                            int streams) const
{
    // Length that is converted: the source less the preset's start, cut to the
    // preset's duration.
    if (durationUs <= m_startUs)
        return 0;
    // Example: a 60 s source, a start of 10 s and a duration of 30 s give 30 s; with no duration
    // it would be 50 s.
    int64_t length = durationUs - m_startUs;
    if (m_durationUs > 0)
        length = std::min(length, m_durationUs);
    if (length <= 0)
        return 0;
    const long double seconds = static_cast<long double>(length) / 1000000.0L;
    long double bytes = 0.0L;

    if (m_type == PROFILE_TYPE_PICTURE) {
        double interval = 1.0;
        PresetText::ToDouble(GetItemValue(L"pi"), interval);
        // The lower limit of 0.01 s keeps a zero or negative interval from dividing by zero or
        // giving a negative count.
        interval = std::max(interval, 0.01);
        int w = 0;
        int h = 0;
        if (!GetSize(w, h) || w <= 0 || h <= 0) {
            // Without a usable size the estimate assumes 640x480.
            w = 640;
            h = 480;
        }
        const long double perPixel = PresetText::EqualsNoCase(GetItemValue(L"vcodec"), L"mjpeg") ? 0.2L : 1.0L;
        // One picture per interval, floored, each costing w*h bytes, or a fifth of that for mjpeg:
        // 30 s at an interval of 1 s and 320x240 mjpeg give 30 * 76800 * 0.2 = 460800 bytes.
        bytes = std::floor(seconds / interval) * w * h * perPixel;
    } else {
        const PresetProfileItem *vn = GetProfileItem(L"vn");
        const PresetProfileItem *an = GetProfileItem(L"an");
        double video = 0.0;
        if ((streams & STREAM_VIDEO) && m_type != PROFILE_TYPE_AUDIO && !(vn && vn->IsOn())) {
            const bool copy = PresetText::EqualsNoCase(GetItemValue(L"vcodec"), L"copy");
            // A copied stream, or a missing or non-positive "b", uses the source rate; a negative
            // source rate counts as 0.
            if (copy || !PresetText::ToBitRate(GetItemValue(L"b"), video) || video <= 0.0)
                video = std::max(vbitrate, 0);
        }
        double audio = 0.0;
        if ((streams & STREAM_AUDIO) && !(an && an->IsOn())) {
            const std::wstring acodec = GetItemValue(L"acodec");
            // Uncompressed 16-bit audio is sized from rate and channels (falling back to 44100 and
            // 2): 44100 Hz stereo gives 16 * 44100 * 2 = 1411200 bit/s.
            if (PresetText::EqualsNoCase(acodec, L"pcm_s16le")) {
                const int rate = boundedInt(GetItemValue(L"ar"), 1, 1000000, 44100);
                const int channels = boundedInt(GetItemValue(L"ac"), 1, 64, 2);
                audio = 16.0 * rate * channels;
            } else if (PresetText::EqualsNoCase(acodec, L"copy")
                       || !PresetText::ToBitRate(GetItemValue(L"ab"), audio) || audio <= 0.0) {
                audio = std::max(abitrate, 0);
            }
        }
        // Example: 800000 + 128000 bit/s for 30 s give 3480000 bytes, plus 69600 and 4096 for the
        // container, 3553696 in all.
        const long double payload = seconds * (static_cast<long double>(video) + audio) / 8.0L;
        // With no payload the result is 0, without the header.
        if (payload > 0.0L)
            bytes = payload + payload * 2.0L / 100.0L + 4096.0L; // container: 2 % plus a header
    }
    const long double limit = static_cast<long double>(std::numeric_limits<int64_t>::max());
    // The negated test also sends NaN to the maximum instead of converting it.
    if (!(bytes < limit))
        return std::numeric_limits<int64_t>::max();
    // Rounds half up to whole bytes.
    return static_cast<int64_t>(std::floor(bytes + 0.5L));
}

bool PresetProfile::GetOutSizeForSpecialVcodec(int width, int height, int &outWidth, int &outHeight,
                                               const std::wstring &codec)
{
    // Any other codec is copied through and reported with false.
    if (!PresetText::EqualsNoCase(codec, L"h263")) {
        outWidth = width;
        outHeight = height;
        return false;
    }
    static const int sizes[][2] = {{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}};
    if (width <= 0 || height <= 0) {
        outWidth = 176;
        outHeight = 144;
        return true;
    }
    // Nearest by the ratio of the areas, so that 2x too big and 2x too small
    // are equally far.
    const double area = static_cast<double>(width) * height;
    size_t best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < sizeof(sizes) / sizeof(sizes[0]); ++i) {
        // The 1e-12 margin makes a tie keep the earlier, smaller size: 352x144 (area 50688) is
        // exactly 2x from both 176x144 and 352x288 and gets 176x144.
        const double distance = std::fabs(std::log(area / (static_cast<double>(sizes[i][0]) * sizes[i][1])));
        if (distance < bestDistance - 1e-12) {
            bestDistance = distance;
            best = i;
        }
    }
    outWidth = sizes[best][0];
    outHeight = sizes[best][1];
    return true;
}

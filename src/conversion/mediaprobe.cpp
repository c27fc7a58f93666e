#include "mediaprobe.h"

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string lowerAscii(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    });
    return s;
}

// Extension of the file name: the text after its last "."; empty without one.
std::string extensionOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : lowerAscii(name.substr(dot + 1));
}

bool isAudioOrVideo(const AVStream *st)
{
    return st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO || st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
}

// The name of the stream's codec: the codec's own name when FFmpeg can decode
// it, the transport-stream pseudo codec's name, or the name FFmpeg knows the
// codec by without a decoder. Empty when the codec is unknown.
std::string codecName(const AVStream *st)
{
    const AVCodecID id = st->codecpar->codec_id;
    if (avcodec_find_decoder(id))
        return avcodec_get_name(id);
    if (id == AV_CODEC_ID_MPEG2TS)
        return "mpeg2ts";
    if (id == AV_CODEC_ID_NONE || !avcodec_descriptor_get(id))
        return std::string();
    return avcodec_get_name(id);
}

int pcmBits(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S16BE:
    case AV_CODEC_ID_PCM_U16LE:
    case AV_CODEC_ID_PCM_U16BE:
        return 16;
    case AV_CODEC_ID_PCM_S8:
    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_MULAW:
    case AV_CODEC_ID_PCM_ALAW:
        return 8;
    case AV_CODEC_ID_PCM_S32LE:
    case AV_CODEC_ID_PCM_S32BE:
    case AV_CODEC_ID_PCM_U32LE:
    case AV_CODEC_ID_PCM_U32BE:
        return 32;
    case AV_CODEC_ID_PCM_S24LE:
    case AV_CODEC_ID_PCM_S24BE:
    case AV_CODEC_ID_PCM_U24LE:
    case AV_CODEC_ID_PCM_U24BE:
    case AV_CODEC_ID_PCM_S24DAUD:
        return 24;
    default:
        return 0;
    }
}

std::string printed(const char *fmt, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, fmt, value);
    // The numbers are written with a period whatever the locale says.
    std::string s(buffer);
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

// How far the picture is turned for display, in degrees 0, 90, 180 or 270,
// as the file's "rotate" tag states it: from the display matrix, else from
// the tag. A quarter turn either way swaps the sides of the shown picture.
int rotationOf(const AVStream *st)
{
    double angle = 0;
    size_t size = 0;
    const uint8_t *matrix = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (matrix && size >= 9 * sizeof(int32_t)) {
        angle = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    } else if (const AVDictionaryEntry *tag = av_dict_get(st->metadata, "rotate", nullptr, 0)) {
        angle = std::atof(tag->value);
    }
    if (angle != angle) // NaN from a degenerate matrix
        return 0;
    int degrees = static_cast<int>(std::lround(angle / 90.0)) * 90 % 360;
    if (degrees < 0)
        degrees += 360;
    return degrees;
}

int clampToInt(int64_t v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(v);
}

// Opens the file into *context (format detected, or forced) and reads its
// stream information; the result of the last step taken.
int openAttempt(AVFormatContext **context, const std::string &url, const AVInputFormat *format)
{
    int r = avformat_open_input(context, url.c_str(), format, nullptr);
    if (r >= 0)
        r = avformat_find_stream_info(*context, nullptr);
    return r;
}

void closeContext(AVFormatContext **context)
{
    if (*context)
        avformat_close_input(context);
}

} // namespace

MediaProbe::MediaProbe()
{
    // Formats and codecs register themselves in this FFmpeg; nothing to do.
}

std::wstring MediaProbe::value(const std::wstring &key) const
{
    const auto it = m_info.find(key);
    return it == m_info.end() ? std::wstring() : it->second;
}

void MediaProbe::set(const std::wstring &key, const std::wstring &value)
{
    m_info[key] = value;
}

void MediaProbe::set(const std::wstring &key, const std::string &value)
{
    m_info[key] = QString::fromUtf8(value.c_str()).toStdWString();
}

bool MediaProbe::isUsable(const AVFormatContext *context)
{
    if (!context || context->duration == AV_NOPTS_VALUE)
        return false;
    bool any = false;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *st = context->streams[i];
        if (!isAudioOrVideo(st))
            continue;
        any = true;
        if (codecName(st).empty())
            return false;
    }
    return any;
}

int MediaProbe::probe(const std::wstring &path)
{
    m_info.clear();
    set(L"filepath", path);
    const std::string file = QString::fromStdWString(path).toUtf8().toStdString();
    const std::string ext = extensionOf(file);

    AVFormatContext *p = nullptr;
    AVFormatContext *q = nullptr;
    AVFormatContext *d = nullptr;
    std::string openType;
    bool firstTaken = false;
    int firstResult = -1;
    bool dsFailed = false;

    // First attempt: detected format, and the QuickTime reader for its family.
    if (ext != "rmvb" && ext != "rm" && ext != "ram" && ext != "ra") {
        firstTaken = true;
        firstResult = openAttempt(&p, file, nullptr);
        const bool quickTime = ext == "mov" || ext == "mp4" || ext == "3gp" || ext == "3g2" || ext == "qt";
        if (quickTime && (firstResult < 0 || !isUsable(p))) {
            if (const AVInputFormat *qt = av_find_input_format("mov"))
                firstResult = openAttempt(&q, file, qt);
            else
                firstResult = AVERROR_DEMUXER_NOT_FOUND;
        }
    }
    AVFormatContext *candidate = q ? q : p;
    if (!(firstTaken && firstResult >= 0 && isUsable(candidate))) {
        // The system's own readers under the "DS://" address: not present in
        // this FFmpeg build, so this attempt fails unless a protocol serves it.
        const int r = openAttempt(&d, "DS://" + file, nullptr);
        if (r >= 0)
            openType = "DS";
        else
            dsFailed = true;
        if ((!firstTaken || firstResult < 0 || !candidate) && dsFailed) {
            closeContext(&p);
            closeContext(&q);
            closeContext(&d);
            return RESULT_FAILED;
        }
    }
    const int attemptsCode = ((firstTaken && firstResult < 0) || dsFailed) ? RESULT_FAILED : RESULT_DATA_ONLY;

    // The context to describe.
    AVFormatContext *ic = nullptr;
    if (d && d->nb_streams > 0) {
        ic = d;
        d = nullptr;
        openType = "DS";
    } else if (q) {
        ic = q;
        q = nullptr;
        openType = "QT";
    } else if (p) {
        ic = p;
        p = nullptr;
        openType.clear();
    }
    closeContext(&p);
    closeContext(&q);
    closeContext(&d);
    if (!ic)
        return RESULT_FAILED;

    if (ic->duration != AV_NOPTS_VALUE)
        set(L"duration", std::to_wstring(static_cast<long long>(ic->duration)));
    set(L"bitrate", ic->bit_rate == 0 ? std::string("-1") : std::to_string(static_cast<long>(ic->bit_rate)));
    set(L"fileopen", openType);

    bool sawVideo = false;
    bool sawAudio = false;
    bool sawData = false;
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        const AVStream *st = ic->streams[i];
        const AVCodecParameters *par = st->codecpar;
        if (!par)
            continue;
        const std::string name = codecName(st);
        if (name.empty() && isAudioOrVideo(st)) {
            avformat_close_input(&ic);
            m_info.clear();
            return RESULT_FAILED;
        }
        switch (par->codec_type) {
        case AVMEDIA_TYPE_VIDEO: {
            sawVideo = true;
            set(L"time_base.den", std::to_string(st->time_base.den));
            set(L"time_base.num", std::to_string(st->time_base.num));
            std::string vname = name;
            if (par->codec_id == AV_CODEC_ID_RAWVIDEO) {
                const char *pix = av_get_pix_fmt_name(static_cast<AVPixelFormat>(par->format));
                vname += ", ";
                vname += pix ? pix : "";
            }
            // FFmpeg 5 keeps no encoder decisions in the stream parameters, so
            // the " (hq)" mark of a high-quality macroblock decision never applies.
            set(L"vname", vname);
            // The container's sample aspect ratio wins over the codec's.
            const AVRational sar = st->sample_aspect_ratio.num ? st->sample_aspect_ratio : par->sample_aspect_ratio;
            if (sar.den != 0 && par->height != 0) {
                const double dar = (static_cast<double>(sar.num) / sar.den)
                                   * (static_cast<double>(par->width) / par->height);
                set(L"aspect_ratio", printed("%.4f", dar));
            } else {
                set(L"aspect_ratio", std::string("0.0"));
            }
            if (par->width != 0) {
                set(L"vwidth", std::to_string(par->width));
                set(L"vheight", std::to_string(par->height));
                std::string rate = "0";
                if (st->r_frame_rate.num && st->r_frame_rate.den)
                    rate = printed("%f", static_cast<double>(st->r_frame_rate.num) / st->r_frame_rate.den);
                // The codec time base is no longer part of a stream in FFmpeg 5;
                // the stream's average frame rate stands in for it.
                else if (st->avg_frame_rate.num && st->avg_frame_rate.den)
                    rate = printed("%f", static_cast<double>(st->avg_frame_rate.num) / st->avg_frame_rate.den);
                set(L"vframerate", rate);
                if (st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0)
                    set(L"vavgframerate",
                        printed("%f", static_cast<double>(st->avg_frame_rate.num) / st->avg_frame_rate.den));
                set(L"rotation", std::to_string(rotationOf(st)));
                set(L"vpixfmt", std::to_string(par->format));
            }
            set(L"vbitrate", std::to_string(clampToInt(par->bit_rate)));
            break;
        }
        case AVMEDIA_TYPE_AUDIO: {
            sawAudio = true;
            set(L"hasaudio", std::string("1"));
            set(L"aname", name);
            const int channels = par->ch_layout.nb_channels;
            set(L"achannels", std::to_string(channels));
            set(L"asamplerate", std::to_string(par->sample_rate));
            const int bits = pcmBits(par->codec_id);
            const int64_t rate = bits ? static_cast<int64_t>(par->sample_rate) * channels * bits : par->bit_rate;
            set(L"abitrate", std::to_string(clampToInt(rate)));
            break;
        }
        case AVMEDIA_TYPE_DATA:
            sawData = true;
            set(L"dname", name);
            set(L"dbitrate", std::to_string(clampToInt(par->bit_rate)));
            break;
        default:
            break;
        }
    }
    avformat_close_input(&ic);
    if (!sawAudio)
        set(L"hasaudio", std::string("0"));

    if (sawVideo)
        return RESULT_VIDEO;
    if (sawAudio)
        return RESULT_AUDIO;
    if (sawData)
        return RESULT_DATA_ONLY;
    return attemptsCode;
}

#include "streamjoiner.h"

#include "joinfeed.h"

#include <QFile>
#include <QVector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int GrowingBuffer = 256 * 1024;

QString avText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

// An input read while it grows: only the bytes the feed calls readable, in
// order, never seeking (the demuxers read it as they would read a pipe).
struct GrowingFile
{
    QFile file;
    JoinFeed* feed = nullptr;
    int index = 0;
    qint64 position = 0;
};

int readGrowing(void* opaque, uint8_t* buffer, int size)
{
    auto* growing = static_cast<GrowingFile*>(opaque);
    const qint64 available = growing->feed->waitBeyond(growing->index, growing->position);
    if (available < 0)
        return AVERROR_EXIT;
    if (available <= growing->position)
        return AVERROR_EOF;
    const qint64 n = growing->file.read(reinterpret_cast<char*>(buffer), qMin<qint64>(size, available - growing->position));
    if (n <= 0)
        return AVERROR(EIO);
    growing->position += n;
    return int(n);
}

struct Input
{
    AVFormatContext* context = nullptr;
    std::unique_ptr<GrowingFile> growing;
    AVIOContext* io = nullptr;   // the growing file's reader
    QVector<int> map;            // input stream -> output stream, -1: dropped
    bool ended = false;
    AVPacket* pending = nullptr; // the next packet, read ahead
    double pendingTime = 0;
};

struct Output
{
    AVFormatContext* context = nullptr;
    int64_t start = 0;           // earliest start of the inputs, in AV_TIME_BASE units
    QVector<int64_t> lastDts;
    QVector<int64_t> shift;
};

void closeInputs(std::vector<Input>& inputs)
{
    for (Input& in : inputs) {
        av_packet_free(&in.pending);
        avformat_close_input(&in.context);
        if (in.io) {
            av_freep(&in.io->buffer);
            avio_context_free(&in.io);
        }
    }
}

void closeOutput(Output& out)
{
    if (!out.context)
        return;
    if (!(out.context->oformat->flags & AVFMT_NOFILE) && out.context->pb)
        avio_closep(&out.context->pb);
    avformat_free_context(out.context);
    out.context = nullptr;
}

bool readAhead(Input& in)
{
    av_packet_unref(in.pending);
    while (av_read_frame(in.context, in.pending) >= 0) {
        const int index = in.pending->stream_index;
        if (index >= 0 && index < in.map.size() && in.map.at(index) >= 0) {
            const AVStream* stream = in.context->streams[index];
            const int64_t ts = in.pending->dts != AV_NOPTS_VALUE ? in.pending->dts : in.pending->pts;
            in.pendingTime = ts == AV_NOPTS_VALUE ? 0 : double(ts) * av_q2d(stream->time_base);
            return true;
        }
        av_packet_unref(in.pending);
    }
    in.ended = true;
    return false;
}

// Prepares an input to be read through the feed instead of by its name.
StreamError openGrowing(const QString& path, JoinFeed* feed, int index, Input* in)
{
    in->growing = std::make_unique<GrowingFile>();
    in->growing->feed = feed;
    in->growing->index = index;
    in->growing->file.setFileName(path);
    if (!in->growing->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return StreamError(StreamError::Disk, path);
    auto* buffer = static_cast<unsigned char*>(av_malloc(GrowingBuffer));
    in->io = buffer ? avio_alloc_context(buffer, GrowingBuffer, 0, in->growing.get(), readGrowing, nullptr, nullptr)
                    : nullptr;
    in->context = in->io ? avformat_alloc_context() : nullptr;
    if (!in->context) {
        if (!in->io)
            av_free(buffer);
        return StreamError(StreamError::Join, QStringLiteral("out of memory"));
    }
    in->io->seekable = 0;
    in->context->pb = in->io;
    return StreamError();
}

// With a feed, input i is the feed's file i; one that stayed empty until
// the feed finished (a live recording stopped before its first segment) is
// left out.
StreamError openInputs(const QStringList& paths, JoinFeed* feed, std::vector<Input>* inputs)
{
    for (int i = 0; i < paths.size(); ++i) {
        const QString& path = paths.at(i);
        if (feed) {
            const qint64 available = feed->waitBeyond(i, 0);
            if (available < 0)
                return StreamError(StreamError::Join, QStringLiteral("stopped"));
            if (available == 0)
                continue;
        }
        inputs->emplace_back();
        Input& in = inputs->back();
        in.pending = av_packet_alloc();
        if (!in.pending)
            return StreamError(StreamError::Join, QStringLiteral("out of memory"));
        if (feed) {
            const StreamError error = openGrowing(path, feed, i, &in);
            if (error.isError())
                return error;
        }
        const QByteArray name = QFile::encodeName(path);
        int rc = avformat_open_input(&in.context, name.constData(), nullptr, nullptr);
        if (rc < 0)
            return StreamError(StreamError::Join, path + QStringLiteral(": ") + avText(rc));
        rc = avformat_find_stream_info(in.context, nullptr);
        if (rc < 0)
            return StreamError(StreamError::Join, path + QStringLiteral(": ") + avText(rc));
    }
    if (inputs->empty())
        return StreamError(StreamError::NoMedia);
    return StreamError();
}

StreamError openOutput(std::vector<Input>& inputs, const QString& path, const char* format, Output* out)
{
    const QByteArray name = QFile::encodeName(path);
    int rc = avformat_alloc_output_context2(&out->context, nullptr, format, name.constData());
    if (rc < 0 || !out->context)
        return StreamError(StreamError::Join, avText(rc));
    for (Input& in : inputs) {
        in.map.fill(-1, int(in.context->nb_streams));
        for (unsigned i = 0; i < in.context->nb_streams; ++i) {
            const AVCodecParameters* par = in.context->streams[i]->codecpar;
            const bool wanted = (par->codec_type == AVMEDIA_TYPE_VIDEO || par->codec_type == AVMEDIA_TYPE_AUDIO)
                && par->codec_id != AV_CODEC_ID_NONE;
            if (!wanted)
                continue;
            AVStream* stream = avformat_new_stream(out->context, nullptr);
            if (!stream || avcodec_parameters_copy(stream->codecpar, par) < 0)
                return StreamError(StreamError::Join, QStringLiteral("stream"));
            stream->codecpar->codec_tag = 0;
            stream->time_base = in.context->streams[i]->time_base;
            in.map[int(i)] = stream->index;
        }
    }
    if (out->context->nb_streams == 0)
        return StreamError(StreamError::Join, QStringLiteral("no audio or video"));
    out->lastDts.fill(std::numeric_limits<int64_t>::min(), int(out->context->nb_streams));
    out->shift.fill(0, int(out->context->nb_streams));
    if (!(out->context->oformat->flags & AVFMT_NOFILE)) {
        rc = avio_open(&out->context->pb, name.constData(), AVIO_FLAG_WRITE);
        if (rc < 0)
            return StreamError(StreamError::Disk, path + QStringLiteral(": ") + avText(rc));
    }
    rc = avformat_write_header(out->context, nullptr);
    if (rc < 0)
        return StreamError(StreamError::Join, avText(rc));
    return StreamError();
}

// Copies one packet; keeps each output stream's decoding times increasing.
int writePacket(Input& in, Output& out)
{
    AVPacket* packet = in.pending;
    const AVStream* source = in.context->streams[packet->stream_index];
    const int index = in.map.at(packet->stream_index);
    AVStream* target = out.context->streams[index];
    av_packet_rescale_ts(packet, source->time_base, target->time_base);
    // The earliest input starts at 0; the inputs keep their times to each other.
    const int64_t start = av_rescale_q(out.start, AV_TIME_BASE_Q, target->time_base);
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts -= start;
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts -= start;
    packet->stream_index = index;
    packet->pos = -1;
    if (packet->dts != AV_NOPTS_VALUE) {
        packet->dts += out.shift.at(index);
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += out.shift.at(index);
        const int64_t last = out.lastDts.at(index);
        if (last != std::numeric_limits<int64_t>::min() && packet->dts <= last) {
            const int64_t move = last + 1 - packet->dts;
            out.shift[index] += move;
            packet->dts += move;
            if (packet->pts != AV_NOPTS_VALUE)
                packet->pts += move;
        }
        if (packet->pts != AV_NOPTS_VALUE && packet->pts < packet->dts)
            packet->pts = packet->dts;
        out.lastDts[index] = packet->dts;
    }
    return av_interleaved_write_frame(out.context, packet);
}

StreamError joinOnce(const QStringList& paths, const QString& output, const char* format, JoinFeed* feed)
{
    std::vector<Input> inputs;
    Output out;
    StreamError error = openInputs(paths, feed, &inputs);
    if (!error.isError())
        error = openOutput(inputs, output, format, &out);
    if (!error.isError()) {
        out.start = std::numeric_limits<int64_t>::max();
        for (const Input& in : inputs)
            if (in.context->start_time != AV_NOPTS_VALUE)
                out.start = std::min(out.start, in.context->start_time);
        if (out.start == std::numeric_limits<int64_t>::max())
            out.start = 0;
        for (Input& in : inputs)
            readAhead(in);
        for (;;) {
            // The input whose next packet is earliest goes first.
            Input* next = nullptr;
            for (Input& in : inputs) {
                if (!in.ended && (!next || in.pendingTime < next->pendingTime))
                    next = &in;
            }
            if (!next)
                break;
            const int rc = writePacket(*next, out);
            if (rc < 0) {
                error = StreamError(StreamError::Join, avText(rc));
                break;
            }
            readAhead(*next);
        }
        if (!error.isError() && feed && feed->isAborted())
            error = StreamError(StreamError::Join, QStringLiteral("stopped"));
        if (!error.isError()) {
            const int rc = av_write_trailer(out.context);
            if (rc < 0)
                error = StreamError(StreamError::Join, avText(rc));
        }
    }
    closeOutput(out);
    closeInputs(inputs);
    if (error.isError())
        QFile::remove(output);
    return error;
}

} // namespace

StreamError StreamJoiner::join(const QStringList& inputs, const QString& output, const QString& format,
                               QString* usedFormat, JoinFeed* feed)
{
    const QByteArray name = format.toLatin1();
    StreamError error = joinOnce(inputs, output, name.constData(), feed);
    QString used = format;
    if (error.code() == StreamError::Join && format != QLatin1String("matroska") && !(feed && feed->isAborted())) {
        used = QStringLiteral("matroska");
        error = joinOnce(inputs, output, "matroska", feed);
    }
    if (usedFormat)
        *usedFormat = used;
    return error;
}

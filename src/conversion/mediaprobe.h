#ifndef MEDIAPROBE_H
#define MEDIAPROBE_H

#include <map>
#include <string>

struct AVFormatContext;

// Describes a local media file as text keys and values: duration, bit rate,
// picture size, aspect ratio, frame rate, codec names, channels and sample
// rate. Used on the stack: probe() once, then info(). "vwidth" and "vheight"
// are the stored picture size; "rotation" (0, 90, 180 or 270 degrees, as a
// "rotate" tag gives it) tells how the picture is turned for display.
class MediaProbe
{
public:
    // probe() results.
    enum RESULT {
        RESULT_DATA_ONLY = 0, // opened; only data streams (or none of the three kinds)
        RESULT_AUDIO = 2,     // opened; audio but no video
        RESULT_VIDEO = 3,     // opened; at least one video stream
        RESULT_FAILED = 4,    // not readable (the map then holds at most "filepath")
    };

    MediaProbe();

    int probe(const std::wstring &path);
    const std::map<std::wstring, std::wstring> &info() const { return m_info; }
    // The value of a key, or an empty text.
    std::wstring value(const std::wstring &key) const;

    // Whether the context can be used as it is: its duration is known, it has
    // an audio or video stream, and each of those has a decoder or a name.
    static bool isUsable(const AVFormatContext *context);

private:
    void set(const std::wstring &key, const std::wstring &value);
    void set(const std::wstring &key, const std::string &value);

    std::map<std::wstring, std::wstring> m_info;
};

#endif // MEDIAPROBE_H

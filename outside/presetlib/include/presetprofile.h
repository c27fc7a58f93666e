#ifndef PRESETPROFILE_H
#define PRESETPROFILE_H

#include "presetprofileitem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One output preset: what the converter should make of a source.
//
// A new PresetProfile is empty: every getter answers "", 0 or false. SetID()
// then Load(folder) reads "<folder>/<id>.preset"; an identifier that names no
// readable preset file (or is not a plain file name) leaves the preset empty.
// The file format is described in Profiles/README.md.
class PresetProfile
{
public:
    // GetType() values.
    enum PROFILE_TYPE {
        PROFILE_TYPE_NONE = 0,    // empty or unknown preset
        PROFILE_TYPE_VIDEO = 1,   // video with picture (and usually sound)
        PROFILE_TYPE_AUDIO = 2,   // sound only
        PROFILE_TYPE_PICTURE = 3, // a sequence of still pictures
    };

    // GetOutSizeForSpecialVcodec / CalcAVOutputFileSize stream bits.
    enum STREAM_BITS {
        STREAM_AUDIO = 1,
        STREAM_VIDEO = 2,
    };

    PresetProfile();
    ~PresetProfile();
    PresetProfile(const PresetProfile &other);
    PresetProfile &operator=(const PresetProfile &other);

    void SetID(const std::wstring &id);
    const std::wstring &GetID() const { return m_id; }

    // Reads the preset named by GetID() from the folder. False (and an empty
    // preset that keeps its identifier) when there is no such preset.
    bool Load(const std::wstring &folder);
    // Forgets every setting; keeps the identifier.
    void Clear();
    bool IsEmpty() const;

    const std::wstring &GetName() const { return m_name; }   // display name
    const std::wstring &GetSName() const { return m_sname; } // short name
    const std::wstring &GetExtName() const { return m_ext; } // extension without "."
    const std::wstring &GetFormat() const { return m_format; } // container format
    int GetType() const { return m_type; }                  // a PROFILE_TYPE value
    int GetZoom() const { return m_zoom; }                  // picture fitting 0-3
    int GetOrder() const { return m_order; }
    // Output size from item "s" ("WxH"). False when the preset gives none or
    // the item is not a size. A width of 0 means "the source size".
    bool GetSize(int &width, int &height) const;
    // Display aspect ratio of the output (width / height); 0 when the preset
    // leaves it to the picture size.
    double GetAspectratio() const;
    int64_t GetStartTime() const { return m_startUs; }  // microseconds, 0 for none
    int64_t GetDuration() const { return m_durationUs; } // microseconds, 0 for none

    // Items by name, ignoring ASCII case.
    std::wstring GetItemValue(const std::wstring &name) const;
    const PresetProfileItem *GetProfileItem(const std::wstring &name) const;
    PresetProfileItem *GetProfileItem(const std::wstring &name);
    // Sets (or appends) the item in this in-memory preset only. The pointer
    // from GetProfileItem stays valid until RemoveItem, Clear or Load.
    void SetItemValue(const std::wstring &name, const std::wstring &value);
    bool RemoveItem(const std::wstring &name);
    size_t GetItemCount() const { return m_items.size(); }
    const PresetProfileItem *GetItemAt(size_t index) const;

    void CopyFrom(const PresetProfile &other);

    // The converter arguments built from the items, blank-separated, without
    // a leading or trailing blank (see README.md for the exact rules).
    // forEngine = true: the part that the conversion engine inserts into its
    //   own command line; it leaves out the picture size ("s") and frame rate
    //   ("r"), which the engine emits itself from GetSize() and item "r", and
    //   the container ("-f"), which the engine emits from GetFormat().
    // forEngine = false: a complete stand-alone argument list that adds
    //   "-s", "-r" and "-f" too.
    std::wstring GetTrakonString(bool forEngine) const;

    // Estimated output size in bytes of a conversion of durationUs
    // microseconds with this preset; vbitrate and abitrate are the source's
    // bit rates in bit/s (as the media probe gives them) and stand in where
    // the preset sets no rate of its own; streams is a STREAM_BITS mask
    // (3 = audio and video, 2 = video only). See README.md for the formula.
    int64_t CalcAVOutputFileSize(int64_t durationUs, int vbitrate, int abitrate, int streams) const;

    // A picture size the codec accepts. For "h263" (ignoring case) the
    // nearest of 128x96, 176x144, 352x288, 704x576 and 1408x1152 by picture
    // area (ties go to the smaller one; 176x144 for a size of 0 or less) and
    // true. Other codecs keep the size and answer false.
    static bool GetOutSizeForSpecialVcodec(int width, int height, int &outWidth, int &outHeight,
                                           const std::wstring &codec);

private:
    int FindItem(const std::wstring &name) const;

    std::wstring m_id;
    std::wstring m_name;
    std::wstring m_sname;
    std::wstring m_ext;
    std::wstring m_format;
    int m_type = PROFILE_TYPE_NONE;
    int m_zoom = 0;
    int m_order = 0;
    double m_aspectRatio = 0.0;
    int64_t m_startUs = 0;
    int64_t m_durationUs = 0;
    std::vector<std::unique_ptr<PresetProfileItem>> m_items;
};

#endif // PRESETPROFILE_H

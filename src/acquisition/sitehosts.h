#ifndef TAVRIO_SITEHOSTS_H
#define TAVRIO_SITEHOSTS_H

// Host markers of the video sites the program serves.
//
// Every rule of the site catalogue (sitecatalogue.h) matches addresses against
// these texts, combined with the paths, query keys and suffixes the rules name.
// Keeping them together in one place means a site that moves to another host is
// changed here and nowhere else. "Scheme prefix" below means "http://".

// YouTube: the domain, and the thumbnail host followed by "/vi/".
constexpr char YT_DOMAIN[] = "youtube.com";
constexpr char YT_THUMB_BASE[] = "http://i.ytimg.com/vi/";

// Metacafe: the domain, and the media host followed by "/ItemFiles".
constexpr char MC_DOMAIN[] = "metacafe.com";
constexpr char MC_MEDIA_BASE[] = "http://akvideos.metacafe.com/ItemFiles";

// Dailymotion: the name label (no dot), the domain, and the scheme prefix with
// the label that begins its proxy host names (proxy-21.dailymotion.com, ...).
constexpr char DM_NAME[] = "dailymotion";
constexpr char DM_DOMAIN[] = "dailymotion.com";
constexpr char DM_PROXY_PREFIX[] = "http://proxy";

// 5min: the video host, whose streams Dailymotion pages also carry.
constexpr char FIVEMIN_MEDIA_BASE[] = "http://avideos.5min.com";

// Break: the domain, and the first video host followed by "/dnet/media".
constexpr char BREAK_DOMAIN[] = "break.com";
constexpr char BREAK_MEDIA[] = "video1.break.com/dnet/media";

// AOL Video: the leading labels of the video host, the progressive-download
// stream host, and the Brightcove delivery host AOL uses.
constexpr char AOL_VIDEO_PREFIX[] = "video.aol.";
constexpr char AOL_STREAM_BASE[] = "http://pdl.stream.aol.com";
constexpr char BRIGHTCOVE_BASE[] = "http://brightcove.vo.llnwd.net";

// Vimeo: the name label with a dot, the domain, and the media host.
constexpr char VIMEO_PREFIX[] = "vimeo.";
constexpr char VIMEO_DOMAIN[] = "vimeo.com";
constexpr char VIMEO_MEDIA_HOST[] = "av.vimeo.com";

// Revver: the name label with a dot, the domain, and the flash host followed
// by "/download".
constexpr char REVVER_PREFIX[] = "revver.";
constexpr char REVVER_DOMAIN[] = "revver.com";
constexpr char REVVER_DOWNLOAD_BASE[] = "http://flash.revver.com/download";

// Blip: the name label with a dot, the domain, and the second video host.
constexpr char BLIP_PREFIX[] = "blip.";
constexpr char BLIP_DOMAIN[] = "blip.tv";
constexpr char BLIP_MEDIA_HOST[] = "video2.blip.tv";

// Vidilife: the domain, and the content host followed by "/flash".
constexpr char VIDILIFE_DOMAIN[] = "vidilife.com";
constexpr char VIDILIFE_CDN_BASE[] = "http://content.vidilife.com/flash";

// Stickam: the domain.
constexpr char STICKAM_DOMAIN[] = "stickam.com";

// Niconico: the video domain, and the log-in endpoint (HTTPS only).
constexpr char NICO_DOMAIN[] = "nicovideo.jp";
constexpr char NICO_LOGIN_HOST[] = "secure.nicovideo.jp";
constexpr char NICO_LOGIN_URL[] = "https://secure.nicovideo.jp/secure/login?site=niconico";

#endif // TAVRIO_SITEHOSTS_H

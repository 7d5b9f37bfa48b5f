// The tags of every format TagLib knows but MPEG (whose ID3 tags tag_reader.h
// reads by our own rules).
#include <taglib/apefile.h>
#include <taglib/asffile.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavpackfile.h>

#include "core/text.h"
#include "trackid/file_tags.h"

namespace spintallies {

namespace {

// The first value stored under the key, or an empty text. The list is checked before front(),
// which needs an element. Passing true to to8Bit asks for UTF-8, the encoding FileTags promises;
// false would give Latin-1.
std::string First(const TagLib::PropertyMap& properties, const char* key) {
    const auto it = properties.find(key);
    if (it == properties.end() || it->second.isEmpty()) return {};
    return TrimSpaces(it->second.front().to8Bit(true));
}

// Tells the format from the runtime type of the file object TagLib created. Ogg::File is the base
// class of the Ogg formats, so one cast covers Vorbis and Opus.
TagSource SourceOf(TagLib::File* file) {
    if (dynamic_cast<TagLib::FLAC::File*>(file) || dynamic_cast<TagLib::Ogg::File*>(file)) return TagSource::Vorbis;
    if (dynamic_cast<TagLib::MP4::File*>(file)) return TagSource::Mp4;
    if (dynamic_cast<TagLib::APE::File*>(file) || dynamic_cast<TagLib::WavPack::File*>(file) ||
        dynamic_cast<TagLib::MPC::File*>(file)) {
        return TagSource::Ape;
    }
    if (dynamic_cast<TagLib::ASF::File*>(file)) return TagSource::Asf;
    return TagSource::OtherTags;
}

}  // namespace

FileTags ReadFileTagsWithTagLib(const std::string& path) {
    if (path.empty()) return {};
    try {
        TagLib::FileRef ref(path.c_str(), /*readAudioProperties=*/false);
        // The FileRef owns this object, so the pointer is good only while ref lives.
        TagLib::File* file = ref.file();
        if (ref.isNull() || file == nullptr || !file->isValid()) return {};
        if (dynamic_cast<TagLib::MPEG::File*>(file)) return {};
        const TagLib::PropertyMap properties = file->properties();
        FileTags tags;
        tags.source = SourceOf(file);
        tags.Artist = First(properties, "ARTIST");
        tags.Title = First(properties, "TITLE");
        tags.Album = First(properties, "ALBUM");
        // A default FileTags keeps its source at WindowTitle, which ResolveTrackFrom takes as no
        // tag and goes on to ID3v1.
        if (!HasNames(tags)) return {};
        return tags;
    } catch (...) {
        return {};
    }
}

}  // namespace spintallies

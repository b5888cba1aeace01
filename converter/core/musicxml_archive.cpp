// The compressed MusicXML file (.mxl), made in memory with libzip.
#include <zip.h>

#include <cstdio>
#include <memory>

#include "converter/core/musicxml_writer.h"

namespace sonarod::converter {
namespace {

constexpr const char* MimeType = "application/vnd.recordare.musicxml";
constexpr const char* ScoreName = "score.musicxml";
constexpr const char* Container =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container>\n"
    "  <rootfiles>\n"
    "    <rootfile full-path=\"score.musicxml\" media-type=\"application/vnd.recordare.musicxml+xml\"/>\n"
    "  </rootfiles>\n"
    "</container>\n";
// Every entry carries this time (2000-01-01), so the same score always gives the same bytes.
constexpr time_t EntryTime = 946684800;

struct SourceFreer {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// Adds `size` bytes at `data` (which must outlive the archive's closing) as the entry `name`.
bool add_entry(zip_t* archive, const char* name, const void* data, std::size_t size, bool stored) {
  zip_source_t* source = zip_source_buffer(archive, data, size, 0);
  if (!source) return false;
  const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    return false;
  }
  const auto entry = zip_uint64_t(index);
  return zip_set_file_compression(archive, entry, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) == 0 &&
         zip_file_set_mtime(archive, entry, EntryTime, 0) == 0;
}

std::optional<std::vector<std::uint8_t>> buffer_bytes(zip_source_t* buffer) {
  if (zip_source_open(buffer) != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bool complete = zip_source_seek(buffer, 0, SEEK_END) == 0;
  const zip_int64_t size = complete ? zip_source_tell(buffer) : -1;
  complete = size >= 0 && zip_source_seek(buffer, 0, SEEK_SET) == 0;
  if (complete) {
    bytes.resize(std::size_t(size));
    complete = zip_source_read(buffer, bytes.data(), zip_uint64_t(size)) == size;
  }
  zip_source_close(buffer);
  if (!complete) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> compressed_musicxml(const std::string& document) {
  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_source_t, SourceFreer> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  zip_error_fini(&error);
  if (!buffer) return std::nullopt;
  zip_error_init(&error);
  zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (!archive) return std::nullopt;
  // The archive would free the buffer when closed; the bytes are read from it afterwards.
  zip_source_keep(buffer.get());
  const std::string container = Container;
  const std::string mime_type = MimeType;
  // The mimetype comes first and uncompressed, so a reader can tell the file by its first bytes.
  const bool added = add_entry(archive, "mimetype", mime_type.data(), mime_type.size(), true) &&
                     add_entry(archive, "META-INF/container.xml", container.data(), container.size(), false) &&
                     add_entry(archive, ScoreName, document.data(), document.size(), false);
  if (!added || zip_close(archive) != 0) {
    zip_discard(archive);
    return std::nullopt;
  }
  return buffer_bytes(buffer.get());
}

}  // namespace sonarod::converter

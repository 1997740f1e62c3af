#include "data/mdb/btree_walk.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/mdb/sqlite_record.h"

namespace velmor::data {
namespace {

constexpr u32 kInteriorPage = 5;
constexpr u32 kLeafPage = 13;

// Offsets in a page header, and the size of the header.
constexpr size_t kCellCountAt = 3;
constexpr size_t kRightChildAt = 8;
constexpr size_t kLeafHeaderSize = 8;
constexpr size_t kInteriorHeaderSize = 12;

constexpr size_t kCellPointerSize = 2;
constexpr size_t kPageNumberSize = 4;

u32 field(std::string_view page, size_t offset, size_t size) {
  if (offset + size > page.size()) throw_malformed("short page");
  return static_cast<u32>(big_endian({page.data() + offset, size}));
}

// How much of a payload the format keeps on the leaf page; the rest goes to overflow pages.
size_t local_size(u64 payload_size, size_t usable_size) {
  const size_t most = usable_size - 35;
  if (payload_size <= most) return payload_size;
  const size_t least = (usable_size - 12) * 32 / 255 - 23;
  const size_t fitted = least + (payload_size - least) % (usable_size - kPageNumberSize);
  return fitted <= most ? fitted : least;
}

// In a sound file every page and every byte belongs to one place in one tree. The walk counts what
// it has used against the size of the file, which ends every cycle and every overlap.
class Walk {
 public:
  Walk(const SqlitePages& pages, const CellVisitor& visit)
      : pages_(pages), visit_(visit), page_limit_(pages.bytes.size() / pages.page_size + 1) {}

  void run(u32 root_page) {
    pending_ = {root_page};
    for (size_t visits = 1; !pending_.empty(); ++visits) {
      if (visits > page_limit_) throw_malformed("b-tree loop");
      const u32 number = pending_.back();
      pending_.pop_back();
      visit_page(sqlite_page(number), number == 1 ? kSqliteHeaderSize : 0);
    }
  }

 private:
  std::string_view sqlite_page(u32 number) const {
    if (number == 0) throw_malformed("page 0");
    if (number >= page_limit_) throw_malformed("page beyond the end of the file");
    return pages_.bytes.substr((number - 1) * pages_.page_size, pages_.page_size);
  }

  void visit_page(std::string_view page, size_t header) {
    const u32 type = field(page, header, 1);
    const size_t cells = field(page, header + kCellCountAt, 2);
    const auto cell_offset = [&](size_t header_size, size_t index) {
      return field(page, header + header_size + index * kCellPointerSize, kCellPointerSize);
    };
    if (type == kLeafPage) {
      size_t room = page.size();
      for (size_t i = 0; i < cells; ++i) {
        visit_cell(page, cell_offset(kLeafHeaderSize, i), room);
      }
    } else if (type == kInteriorPage) {
      // Pushed right to left, so that they come off the stack in rowid order.
      pending_.push_back(field(page, header + kRightChildAt, kPageNumberSize));
      for (size_t i = cells; i-- > 0;) {
        pending_.push_back(field(page, cell_offset(kInteriorHeaderSize, i), kPageNumberSize));
      }
    } else {
      throw_malformed("not a table b-tree page");
    }
  }

  // `room` is what the earlier cells have left of the page.
  void visit_cell(std::string_view page, size_t at, size_t& room) {
    const u64 size = sqlite_varint(page, at);
    const auto rowid = static_cast<i64>(sqlite_varint(page, at));
    const size_t local = local_size(size, pages_.usable_size);
    if (local > page.size() - at || local > room) throw_malformed("cell");
    room -= local;
    if (local == size) return visit_(rowid, page.substr(at, local));

    joined_.assign(page.substr(at, local));
    append_overflow(field(page, at + local, kPageNumberSize), size);
    visit_(rowid, joined_);
  }

  void append_overflow(u32 next, u64 payload_size) {
    while (joined_.size() < payload_size) {
      if (next == 0 || ++overflow_pages_ > page_limit_) throw_malformed("overflow chain");
      const std::string_view page = sqlite_page(next);
      const u64 missing = payload_size - joined_.size();
      joined_.append(page.substr(kPageNumberSize,
                                 std::min<u64>(pages_.usable_size - kPageNumberSize, missing)));
      next = field(page, 0, kPageNumberSize);
    }
  }

  const SqlitePages& pages_;
  const CellVisitor& visit_;
  const size_t page_limit_;
  size_t overflow_pages_ = 0;
  std::vector<u32> pending_;
  std::string joined_;
};

}  // namespace

void sqlite_btree_walk(const SqlitePages& pages, u32 root_page, const CellVisitor& visit) {
  Walk(pages, visit).run(root_page);
}

}  // namespace velmor::data

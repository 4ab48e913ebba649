#include "tools/formats/picture_decoder.h"

#include <algorithm>
#include <string>

void DecodedPicture::copyTo(uint8_t* picture) const {
    std::fill(std::copy(written.begin(), written.end(), picture), picture + kPictureBytes, 0);
}

PictureDecoder::PictureDecoder(bool keepPictures, int64_t budget)
    : keepPictures_(keepPictures), budget_(budget) {}

const DecodedPicture& PictureDecoder::decode(const uint8_t* data, int32_t length) {
    std::unique_ptr<DecodedPicture>& entry = done_[{data, length}];
    if (entry) return *entry;
    entry = std::make_unique<DecodedPicture>();
    if (spent_ >= budget_) {
        entry->tooCostly = true;
        entry->decoding.reason = "not decoded: the GIF pictures before it took the " +
                                 std::to_string(budget_) + " pixels one run decodes";
        return *entry;
    }
    // Left unset: a decode lays its whole screen before it writes a pixel, and
    // only that part is kept (zeroing the rest cost more than most decodes).
    if (!scratch_) scratch_ = std::make_unique_for_overwrite<uint8_t[]>(kPictureBytes);
    entry->decoding = LoadGif(data, length, scratch_.get(), entry->palette.data());
    ++decodes_;
    spent_ += entry->decoding.pixels;
    // A decode that wrote anything laid the whole screen first (counted in its
    // pixels); one that wrote nothing keeps nothing, so what is kept stays
    // within the budget.
    if (keepPictures_ && entry->decoding.pixels > 0) {
        const int64_t screen = int64_t{entry->decoding.width} * std::max(entry->decoding.height, 1);
        entry->written.assign(scratch_.get(),
                              scratch_.get() + std::clamp<int64_t>(screen, 0, kPictureBytes));
    }
    return *entry;
}

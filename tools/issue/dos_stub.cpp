#include "tools/issue/dos_stub.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kMessage =
    "This is an issue of the Zephyrine disk magazine. Read it with zp_w32 in the same folder.\r\n$";
constexpr int kHeaderBytes = 32;  // two paragraphs

void put16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::vector<uint8_t> dosStub() {
    // push cs / pop ds / mov dx, message / mov ah, 9 / int 21h / mov ax, 4C00h / int 21h
    std::vector<uint8_t> code = {0x0E, 0x1F, 0xBA, 0x00, 0x00, 0xB4, 0x09,
                                 0xCD, 0x21, 0xB8, 0x00, 0x4C, 0xCD, 0x21};
    const size_t messageAt = code.size();
    code[3] = static_cast<uint8_t>(messageAt);
    code[4] = static_cast<uint8_t>(messageAt >> 8);
    code.insert(code.end(), kMessage.begin(), kMessage.end());

    std::vector<uint8_t> stub(kHeaderBytes + code.size(), 0);
    std::copy(code.begin(), code.end(), stub.begin() + kHeaderBytes);
    const uint32_t size = static_cast<uint32_t>(stub.size());
    const uint32_t codeParagraphs = (static_cast<uint32_t>(code.size()) + 15) / 16;
    stub[0] = 'M';
    stub[1] = 'Z';
    put16(stub, 0x02, size % 512);          // bytes in the last page
    put16(stub, 0x04, (size + 511) / 512);  // pages
    put16(stub, 0x06, 0);                   // relocations
    put16(stub, 0x08, kHeaderBytes / 16);   // header paragraphs
    put16(stub, 0x0A, 0x10);                // extra paragraphs needed: the stack
    put16(stub, 0x0C, 0x10);                // extra paragraphs wanted
    put16(stub, 0x0E, codeParagraphs);      // SS, right after the code
    put16(stub, 0x10, 0x100);               // SP
    put16(stub, 0x14, 0);                   // IP
    put16(stub, 0x16, 0);                   // CS
    put16(stub, 0x18, 0x1C);                // relocation table offset
    return stub;
}

// The carried language catalogue, decoded once.
#include "app/catalogue.h"

#include "app/catalogue_data.h"
#include "foundation/io.h"
#include "foundation/packeddata.h"

const std::string& DecodedCatalogue() {
  // The block is a function-local static, so it is built once and the reference returned below
  // stays valid for the program's run; without an io service the decoder gives empty bytes.
  static tpackedblock block(kLanguageCatalogueBase64);
  block.Decode([](const std::string& text) {
    std::string bytes;
    if (tio* codec = GetIo()) codec->Base64Decode(text, bytes);
    return bytes;
  });
  return block.Data();
}

const char* EnglishFlagTep() { return kEnglishFlagTep; }

// The catalogue's base64 text and the English flag, generated at build time from
// content/languages/ and content/pictures/ by vorantis-makecatalogue.
#pragma once

extern const char kLanguageCatalogueBase64[];
extern const char kEnglishFlagTep[];

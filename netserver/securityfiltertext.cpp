// The filter rules' text control.
#include "netserver/securityfiltertext.h"

#include "netserver/securityfilter.h"

// Runs the typed text through a throwaway filter's parser, then lets an OnFilterText handler, when
// set, see the normalised rules.
void tvirtualsecurityfilter::FilterText(const std::string& text, std::string& result) {
  result = tsecurityfilter::NormaliseText(text);
  if (OnFilterText) OnFilterText(this, result);
}

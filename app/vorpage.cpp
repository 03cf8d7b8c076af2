// The language page's controls around tvorlanguages.
#include "app/vorpage.h"

#include "app/catalogue.h"
#include "foundation/hooks.h"
#include "imaging/virtualimage.h"
#include "toolkit/baselist.h"
#include "toolkit/pages.h"
#include "toolkit/textpaint.h"
#include "toolkit/wraptext.h"
#include "translation/multilingual.h"

namespace {

// The tab's glyph: a speech bubble.
constexpr char kTabGlyph[] = "T1E00C00))))0000~y)80Ksc10cxP0W20nz3K0m001000#";

constexpr char kHelpSentence[] =
    "Highlight the desired language, start any program of the Kestrum family to see its interface "
    "in that language, then close this program";

// A flag as a row picture, every pixel in its own colour.
class FlagRowPicture final : public RowPicture {
 public:
  // Keeps a reference to the bitmap, not a copy, so the bitmap must outlive the picture;
  // FlagPicture makes these from the entries of languages_ and caches them in flags_.
  explicit FlagRowPicture(const tvirtualbitmap& flag) : flag_(flag) {}
  platform::Size PictureSize() const override { return {flag_.Width(), flag_.Height()}; }
  // The filter kind and the last flag are ignored: the bitmap is copied pixel by pixel at its own
  // size, with its top-left corner at (x, y).
  void DrawFiltered(platform::Canvas& canvas, int x, int y, tvirtualcontrol::GlyphFilterKind, bool) const override {
    for (int32_t row = 0; row < flag_.Height(); ++row)
      for (int32_t col = 0; col < flag_.Width(); ++col) canvas.SetPixel(x + col, y + row, flag_.GetPixel(col, row));
  }

 private:
  const tvirtualbitmap& flag_;
};

tvirtualcontrol* AddRow(tvirtualcontrol* parent, const char* kind, const std::string& caption,
                        const std::string& hint) {
  ControlRequest request;
  request.kind = kind;
  request.caption = caption;
  request.hint = hint;
  request.alignment = ControlAlignment::Row;
  // A null parent gives nullptr, and dynamic_cast passes nullptr through, which is why list_ and
  // notes_ are checked before each use.
  return parent ? parent->AddChild(request) : nullptr;
}

}  // namespace

tvor::tvor() = default;

tvor::~tvor() {
  // The timer and the list's callbacks must not reach the languages while the tree goes.
  SetTimer(0);
  if (list_) list_->ListEventSlots() = ListEvents();
}

bool tvor::Create(tformlink* form) {
  if (!tvirtualpagevsplit::Create(form)) return false;
  Placement().alignment = ControlAlignment::Row;
  // From here on, the self-delete's AddLanguageFiles reads the six files through this page's
  // languages_.
  LanguagePageSlot() = &languages_;

  auto* pages = dynamic_cast<tvirtualpages*>(form->MainTabs());
  // A missing pages control is only reported: the page is still built without a tab, and Create
  // still returns true.
  if (!pages) FoundationHooksSlots().ShowError(Translate("Invalid control"));
  const std::string hint = RecordHelpText("Select target language");
  if (pages) {
    int32_t index = -1;
    pages->InsertPage(Translate("&Languages"), kTabGlyph, hint, 2, this, index);
  }

  CreatePanes(false, false);
  SetSplitSize(kNotesHeight);
  const std::string listHint = hint + "\r\n" + RecordHelpText(kHelpSentence);
  AddRow(Pane(0), "title", Translate("Languages"), listHint);
  list_ = dynamic_cast<tvirtualbaselist*>(AddRow(Pane(0), "baselist", "", listHint));
  const std::string notesHint = RecordHelpText("Author accreditation / translation notes");
  AddRow(Pane(1), "title", Translate("Acknowledgement"), notesHint);
  notes_ = dynamic_cast<tvirtualtextwrap*>(AddRow(Pane(1), "textwrap", "", notesHint));
  if (notes_) {
    notes_->ReadOnly = true;
    notes_->Placement().fill = 1;
  }
  if (list_) {
    list_->Look().numbered = true;
    list_->Look().glyphMode = 1;
    list_->Placement().fill = 1;
    list_->SetRowHeight(kRowHeight);
    list_->ListEventSlots().OnGetItemText = [this](tvirtualbaselist*, int32_t i, std::string& text) {
      text = languages_.ItemCaption(i);
    };
    list_->ListEventSlots().OnGetItemGlyph = [this](tvirtualbaselist*, int32_t i) { return FlagPicture(i); };
  }

  // OnNotes must be set before Start, because Start shows the current language's notes through it.
  languages_.OnNotes = [this](const std::string& text) {
    if (notes_) notes_->SetText(text);
  };
  languages_.LoadLanguages(DecodedCatalogue());
  // One cached picture slot per entry, sized after LoadLanguages so that FlagPicture can index it
  // by any entry the table returns a flag for.
  flags_.resize(static_cast<size_t>(languages_.Count()));
  const int current = languages_.Start();
  if (list_) {
    list_->SetCount(languages_.Count());
    list_->SetItemIndex(current);
  }
  // The timer starts last, so the first Tick finds the table loaded and the current language
  // selected.
  SetTimer(kTickMs);
  return true;
}

const RowPicture* tvor::FlagPicture(int32_t index) {
  const tvirtualbitmap* flag = languages_.ItemPicture(index);
  // Null covers indexes outside the table, so flags_ is indexed only within range; the picture is
  // made on first request and reused after that.
  if (!flag) return nullptr;
  std::unique_ptr<RowPicture>& picture = flags_[static_cast<size_t>(index)];
  if (!picture) picture = std::make_unique<FlagRowPicture>(*flag);
  return picture.get();
}

void tvor::TimerTick() {
  if (list_) languages_.Tick(list_->ItemIndex(), IsShowing());
}

/*
 * Builds the customize dialog and the toolbar name prompt, and passes what the user does on to the
 * customization object, changing no band or tool itself. Rows identify bar objects by key rather
 * than pointer: a toolbar row carries the band's name, a command row the tool's id, and each
 * action looks the object up again. The constructor builds the three pages before it fills the
 * lists, because the fill functions use widgets the pages create. Programmatic refills send the
 * same change signals as user clicks, so a flag guards the toolbar list and a signal blocker the
 * category list. Questions and prompts open without blocking, and their results arrive later
 * through callbacks.
 */
#include "substitutes/bar/BarCustomizeDialog.h"

#include "platform/ui/TopLevelShow.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarCustomization.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <set>

namespace {

// Indexes of the bar's own texts (method 128) the dialog shows.
constexpr int kTextCustomize = 0;
constexpr int kTextToolbars = 1;
constexpr int kTextNew = 2;
constexpr int kTextNewToolbar = 3;
constexpr int kTextToolbarName = 4;
constexpr int kTextRename = 5;
constexpr int kTextRenameToolbar = 6;
constexpr int kTextDelete = 7;
constexpr int kTextDeleteToolbar = 8;
constexpr int kTextDeleteQuestion = 9;
constexpr int kTextUndo = 10;
constexpr int kTextCommands = 11;
constexpr int kTextOptions = 12;
constexpr int kTextLargeIcons = 13;
constexpr int kTextClose = 22;
constexpr int kTextOk = 23;
constexpr int kTextCancel = 24;
constexpr int kTextCategories = 25;
constexpr int kTextCommandList = 26;
constexpr int kTextOther = 38;
constexpr int kTextNameMissing = 53;
constexpr int kTextNameTaken = 54;
constexpr int kTextIconSize = 55;
// First of three consecutive texts: the options page adds 0, 1 or 2 to it, so 56, 57 and 58 must
// stay small, medium and large in that order.
constexpr int kTextSmall = 56;

// Tested against a band's flags: 0x41 & 0x40 gives 0x40, so that band is listed, while 0x21 & 0x40
// gives 0 and it is left out.
constexpr LONG kListingBit = 0x40;

// Drops every ampersand, so "&New" becomes "New". A doubled "&&" vanishes as well instead of
// leaving one.
QString Plain(const CString& text) { return QString(text.qstr()).remove(QLatin1Char('&')); }

// The commands list gives a dragged command as the bar's tool id.
class CommandList : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  QStringList mimeTypes() const override { return {QString::fromLatin1(CBarCustomization::kToolMimeType)}; }
  // Only the first of the items is carried, as decimal text: a tool with id 57 travels as "57".
  // Returning null for an empty selection makes Qt start no drag. The caller takes ownership of
  // the returned object.
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
    if (items.isEmpty()) return nullptr;
    auto* mime = new QMimeData;
    mime->setData(CBarCustomization::kToolMimeType, QByteArray::number(items.front()->data(Qt::UserRole).toInt()));
    return mime;
  }
};

}  // namespace

CBarCustomizeDialog::CBarCustomizeDialog(CActiveBarControl* bar, CBarCustomization* customization, QWidget* owner)
    : QDialog(owner), m_bar(bar), m_customization(customization) {
  setObjectName(QStringLiteral("BarCustomizeDialog"));
  setWindowTitle(Plain(Text(kTextCustomize, u"Customize")));
  auto* layout = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("BarCustomizeTabs"));
  tabs->addTab(MakeToolbarsPage(), Plain(Text(kTextToolbars, u"Toolbars")));
  tabs->addTab(MakeCommandsPage(), Plain(Text(kTextCommands, u"Commands")));
  tabs->addTab(MakeOptionsPage(), Plain(Text(kTextOptions, u"Options")));
  layout->addWidget(tabs);
  auto* close = new QPushButton(Text(kTextClose, u"Close").qstr(), this);
  close->setObjectName(QStringLiteral("BarCustomizeClose"));
  layout->addWidget(close, 0, Qt::AlignRight);
  // Goes through reject, as the Escape key does, so both ways out end the dialog with the same
  // result and signals.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Must come after all three pages exist: ShowCommands uses the category and command lists
  // without a null check.
  ShowToolbars();
  ShowCommands();
}

// An empty bar text counts as not set, so the result is empty only if the fallback itself is.
CString CBarCustomizeDialog::Text(int index, const char16_t* fallback) const {
  const CString text = m_bar->OwnText(index);
  return text.IsEmpty() ? CString(fallback) : text;
}

QWidget* CBarCustomizeDialog::MakeToolbarsPage() {
  auto* page = new QWidget(this);
  auto* row = new QHBoxLayout(page);
  m_toolbars = new QListWidget(page);
  m_toolbars->setObjectName(QStringLiteral("BarCustomizeToolbars"));
  row->addWidget(m_toolbars, 1);
  // itemChanged also fires when code changes a row, so m_filling keeps a refill from being
  // reported as the user showing or hiding toolbars.
  connect(m_toolbars, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (m_filling) return;
    // The name and check state are read before the call and the item is not touched afterwards,
    // because a refill through ShowToolbars deletes every row.
    m_customization->ShowToolbar(CString(item->data(Qt::UserRole).toString()), item->checkState() == Qt::Checked);
  });
  auto* buttons = new QVBoxLayout;
  // Captures by reference, which holds only because it is called within this function. The
  // connection keeps its own copy of `act`, so the handlers outlive this scope.
  const auto button = [&](const char* name, int text, const char16_t* fallback, const std::function<void()>& act) {
    auto* b = new QPushButton(Text(text, fallback).qstr(), page);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, act);
    buttons->addWidget(b);
  };
  button("BarCustomizeNew", kTextNew, u"New...", [this] { m_customization->AskNewToolbar(); });
  button("BarCustomizeRename", kTextRename, u"Rename...", [this] {
    if (CBarBand* band = ChosenToolbar()) m_customization->AskRenameToolbar(band);
  });
  button("BarCustomizeDelete", kTextDelete, u"Delete", [this] {
    CBarBand* band = ChosenToolbar();
    if (band == nullptr) return;
    auto* question = new QMessageBox(QMessageBox::Question, Plain(Text(kTextDeleteToolbar, u"Delete Toolbar")),
                                     Text(kTextDeleteQuestion, u"Delete toolbar?").qstr(),
                                     QMessageBox::Yes | QMessageBox::No, this);
    question->setObjectName(QStringLiteral("BarDeleteToolbarQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    // The name is copied because the question is answered after this handler has returned, when
    // the band pointer may no longer be valid.
    const CString name = band->Name();
    connect(question, &QMessageBox::finished, this, [this, name](int answer) {
      if (answer == QMessageBox::Yes) m_customization->DeleteToolbar(name);
    });
    // open() returns at once; the answer comes through the finished signal connected above, and
    // the box deletes itself on closing.
    platform::ui::ShowTopLevel(question, [question] { question->open(); });
  });
  button("BarCustomizeUndo", kTextUndo, u"Undo...", [this] {
    if (CBarBand* band = ChosenToolbar()) m_customization->UndoToolbar(band->Name());
  });
  buttons->addStretch(1);
  row->addLayout(buttons);
  return page;
}

QWidget* CBarCustomizeDialog::MakeCommandsPage() {
  auto* page = new QWidget(this);
  auto* row = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(Text(kTextCategories, u"Categories:").qstr(), page));
  m_categories = new QListWidget(page);
  m_categories->setObjectName(QStringLiteral("BarCustomizeCategories"));
  left->addWidget(m_categories, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(Text(kTextCommandList, u"Commands:").qstr(), page));
  m_commands = new CommandList(page);
  m_commands->setObjectName(QStringLiteral("BarCustomizeCommands"));
  m_commands->setDragEnabled(true);
  // The list is a drag source only, so nothing can be dropped into it or reordered.
  m_commands->setDragDropMode(QAbstractItemView::DragOnly);
  right->addWidget(m_commands, 1);
  row->addLayout(left, 1);
  row->addLayout(right, 2);
  // Connected once both lists exist, since ShowCommands reads the categories and refills the
  // commands.
  connect(m_categories, &QListWidget::currentTextChanged, this, [this] { ShowCommands(); });
  return page;
}

QWidget* CBarCustomizeDialog::MakeOptionsPage() {
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);
  m_largeIcons = new QCheckBox(Text(kTextLargeIcons, u"Large icons").qstr(), page);
  m_largeIcons->setObjectName(QStringLiteral("BarCustomizeLargeIcons"));
  // Set before the toggled signal is connected, so showing the current state is not taken for a
  // user's change.
  m_largeIcons->setChecked(m_customization->LargeIcons());
  column->addWidget(m_largeIcons);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(new QLabel(Text(kTextIconSize, u"Icon size:").qstr(), page));
  m_iconSize = new QComboBox(page);
  m_iconSize->setObjectName(QStringLiteral("BarCustomizeIconSize"));
  const char16_t* sizes[] = {u"Small", u"Medium", u"Large"};
  for (int i = 0; i < 3; ++i) m_iconSize->addItem(Text(kTextSmall + i, sizes[i]).qstr());
  m_iconSize->setCurrentIndex(m_customization->IconSizeClass());
  sizeRow->addWidget(m_iconSize, 1);
  column->addLayout(sizeRow);
  column->addStretch(1);
  connect(m_largeIcons, &QCheckBox::toggled, this, [this](bool large) {
    m_customization->SetLargeIcons(large);
    // Reads the size class back, as switching large icons may have changed it. Setting the index
    // from code does not emit activated, so this does not run SetIconSizeClass.
    m_iconSize->setCurrentIndex(m_customization->IconSizeClass());
  });
  // Uses activated, not currentIndexChanged, so only a choice by the user is passed on. The row
  // index is the size class itself: 0, 1 or 2.
  connect(m_iconSize, QOverload<int>::of(&QComboBox::activated), this,
          [this](int index) { m_customization->SetIconSizeClass(index); });
  return page;
}

void CBarCustomizeDialog::ShowToolbars() {
  if (m_toolbars == nullptr) return;
  // The selection is remembered by band name because clear() deletes the items. If that name is no
  // longer listed, no row is reselected.
  const QString chosen = m_toolbars->currentItem() ? m_toolbars->currentItem()->data(Qt::UserRole).toString() : QString();
  m_filling = true;
  m_toolbars->clear();
  for (CBarBand* band : m_bar->Bands()->Items()) {
    if (band->Type() != barctl::kBandToolbar || (band->Flags() & kListingBit) == 0) continue;
    // Giving the list as parent inserts the row immediately, so the data, flag and check state
    // calls below each can emit itemChanged; m_filling must still be true here.
    auto* item = new QListWidgetItem(Plain(band->Caption()), m_toolbars);
    item->setData(Qt::UserRole, band->Name().qstr());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(band->Visible() ? Qt::Checked : Qt::Unchecked);
    if (item->data(Qt::UserRole).toString() == chosen) m_toolbars->setCurrentItem(item);
  }
  m_filling = false;
}

void CBarCustomizeDialog::ShowCommands() {
  // The categories of the bar's own tools ("Other" for those without one), then the chosen one's commands.
  const CString other = Text(kTextOther, u"Other");
  // Used for both the category list and the filter below, so a tool without a category is found
  // under the same "Other" text that it was listed under.
  const auto categoryOf = [&other](const CBarTool* tool) {
    const CString category = tool->Get(barctl::kToolCategory).ToString();
    return category.IsEmpty() ? other : category;
  };
  // The set removes duplicates and sorts, which gives a stable order to compare with the rows
  // already shown.
  std::set<QString> categories;
  for (const CBarTool* tool : m_bar->Tools()->Items()) {
    if (tool->ControlType() != barctl::kToolSeparator && !tool->Name().IsEmpty())
      categories.insert(categoryOf(tool).qstr());
  }
  const QString chosen = m_categories->currentItem() ? m_categories->currentItem()->text() : QString();
  QStringList shown;
  for (int i = 0; i < m_categories->count(); ++i) shown.push_back(m_categories->item(i)->text());
  // Rebuilds only when the categories differ. Choosing a category leads here too, and then the
  // list and its current row stay untouched.
  if (shown != QStringList(categories.begin(), categories.end())) {
    // Without the blocker, clearing the list and setting the row would emit currentTextChanged and
    // re-enter this function halfway through the rebuild.
    const QSignalBlocker quiet(m_categories);
    m_categories->clear();
    for (const QString& category : categories) m_categories->addItem(category);
    const auto found = m_categories->findItems(chosen, Qt::MatchExactly);
    // Falls back to the first category when the earlier one is gone, or on the first fill, when
    // `chosen` is empty.
    m_categories->setCurrentRow(found.isEmpty() ? 0 : m_categories->row(found.front()));
  }
  m_commands->clear();
  const QString category = m_categories->currentItem() ? m_categories->currentItem()->text() : QString();
  for (const CBarTool* tool : m_bar->Tools()->Items()) {
    if (tool->ControlType() == barctl::kToolSeparator || tool->Name().IsEmpty() ||
        categoryOf(tool).qstr() != category) {
      continue;
    }
    const QString caption = Plain(tool->Caption());
    // A tool whose caption is empty after removing ampersands is listed by its name, which the
    // filter above guarantees is not empty.
    auto* item = new QListWidgetItem(caption.isEmpty() ? tool->Name().qstr() : caption, m_commands);
    item->setData(Qt::UserRole, static_cast<int>(tool->Id()));
  }
}

// Looks the band up by name on each call, so no band pointer is kept between actions. Null when no
// row is current; callers check for null before using the result.
CBarBand* CBarCustomizeDialog::ChosenToolbar() const {
  const QListWidgetItem* item = m_toolbars->currentItem();
  return item ? m_bar->Bands()->FindByName(CString(item->data(Qt::UserRole).toString())) : nullptr;
}

QDialog* CBarCustomizeDialog::AskToolbarName(QWidget* owner, const CString& title, const CString& initial,
                                             const std::function<CString(int, const char16_t*)>& text,
                                             const std::function<bool(const CString&)>& taken,
                                             const std::function<void(const CString&)>& done) {
  auto* prompt = new QDialog(owner);
  prompt->setObjectName(QStringLiteral("BarToolbarNamePrompt"));
  prompt->setWindowTitle(Plain(title));
  prompt->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(prompt);
  layout->addWidget(new QLabel(text(kTextToolbarName, u"Toolbar name:").qstr(), prompt));
  auto* name = new QLineEdit(initial.qstr(), prompt);
  name->setObjectName(QStringLiteral("BarToolbarName"));
  name->selectAll();
  layout->addWidget(name);
  auto* problem = new QLabel(prompt);
  problem->setObjectName(QStringLiteral("BarToolbarNameProblem"));
  problem->hide();
  layout->addWidget(problem);
  auto* buttons = new QDialogButtonBox(prompt);
  buttons->addButton(text(kTextOk, u"Ok").qstr(), QDialogButtonBox::AcceptRole);
  buttons->addButton(text(kTextCancel, u"Cancel").qstr(), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, prompt, &QDialog::reject);
  // Captures by value because the prompt outlives this call: `text`, `taken` and `done` are
  // references to the caller's objects and must be copied.
  QObject::connect(buttons, &QDialogButtonBox::accepted, prompt, [=] {
    const CString chosen = CString(name->text().trimmed());
    // The name is trimmed first, so "  Main  " is checked as "Main" and a name of blanks only
    // counts as missing. `taken` is never asked about an empty name.
    const CString refusal = chosen.IsEmpty()  ? text(kTextNameMissing, u"Please, define some name for the toolbar.")
                            : taken(chosen) ? text(kTextNameTaken, u"Toolbar name already exists.")
                                            : CString();
    if (!refusal.IsEmpty()) {
      problem->setText(refusal.qstr());
      problem->show();
      name->setFocus();
      // The accept button does not close the prompt by itself, so returning here leaves it open
      // with the problem shown and the user's text kept.
      return;
    }
    // Closes the prompt before reporting the name, so `done` runs with the modal prompt out of the
    // way. Delete-on-close is deferred to the event loop, so this handler can still finish.
    prompt->accept();
    done(chosen);
  });
  platform::ui::ShowTopLevel(prompt, [prompt] { prompt->open(); });
  name->setFocus();
  // The prompt deletes itself when closed, so the caller may use this pointer only while it is
  // open.
  return prompt;
}

// The Localize dialog's rules without its window: the default language offered first, the starting tab,
// adding and removing languages, the two exclusive "In use" choices, the read-only state and items without
// tooltips.

#include "layout/LocalizeModel.h"

#include <gtest/gtest.h>

namespace {

// These tests call the model directly, with no window or message loop. An input built by a helper
// goes in through SetInput, the mutators act on the model, and States and Result show what the
// dialog would enable and return. States also takes the localized name and the user name as
// arguments, so enabling can be checked for texts that were never stored in the model.
std::vector<CString> L(std::initializer_list<const char16_t*> texts) {
  std::vector<CString> out;
  for (const char16_t* t : texts) out.emplace_back(t);
  return out;
}

// Uses one language list for names and tooltips and derives each tooltip from its name: "All"
// gives "All tip", and an empty name gives an empty tooltip. With toolTips FALSE both tooltip
// lists stay empty. The current language is DE.
LocalizeInput Input(std::vector<CString> languages, std::vector<CString> names, BOOL toolTips = TRUE) {
  LocalizeInput input;
  input.allLanguages = L({u"DE", u"EN", u"FR"});
  input.currentLanguage = u"DE";
  input.nameLanguages = languages;
  input.names = names;
  input.toolTipsShown = toolTips;
  if (toolTips) {
    input.toolTipLanguages = languages;
    for (const CString& name : names) input.toolTips.push_back(name.IsEmpty() ? CString() : name + u" tip");
  }
  return input;
}

TEST(LocalizeModel, WithoutLanguagesTheDefaultIsOfferedFirstAndOnlyNewIsEnabled) {
  CLocalizeModel model;
  model.SetInput(Input({}, {}));
  // "*.*" is not among allLanguages; the model puts it in front as long as the default has no
  // localization.
  EXPECT_EQ(model.GetLanguagesNotYetLocalized(), L({u"*.*", u"DE", u"EN", u"FR"}));
  const auto s = model.States(CString(), CString());
  EXPECT_TRUE(s.newButton);
  EXPECT_FALSE(s.removeButton || s.removeAllButton || s.nameEdit || s.toolTipEdit);
  EXPECT_EQ(model.StartTab(), -1);
}

TEST(LocalizeModel, TheStartingTabIsTheCurrentLanguagesElseTheDefaultWhenTheyHaveNames) {
  struct Case {
    std::vector<CString> languages, names;
    int start;
  };
  // With DE current, its tab wins if it has a name, whatever the case of its code. An empty DE
  // name falls back to "*.*" at 0. The last row has neither a DE name nor a default, so the result
  // is -1 even though EN has a name.
  const Case cases[] = {
      {L({u"*.*", u"DE"}), L({u"All", u"Deutsch"}), 1},
      {L({u"*.*", u"de"}), L({u"All", u"Deutsch"}), 1},
      {L({u"*.*", u"DE"}), L({u"All", u""}), 0},
      {L({u"EN", u"DE"}), L({u"English", u""}), -1},
  };
  for (const Case& c : cases) {
    CLocalizeModel model;
    model.SetInput(Input(c.languages, c.names));
    EXPECT_EQ(model.StartTab(), c.start) << c.names[1].ToUtf8();
  }
}

TEST(LocalizeModel, NewAddsAnEmptyLanguageAndRemovingTheCurrentOneFallsBackToTheDefault) {
  CLocalizeModel model;
  model.SetInput(Input(L({u"*.*", u"DE"}), L({u"All", u"Deutsch"})));
  // Switched on beforehand so that the check after AddLanguage can see the choice change back.
  model.SetUserDefinitionMode();
  EXPECT_EQ(model.GetLanguagesNotYetLocalized(), L({u"EN", u"FR"}));
  EXPECT_EQ(model.AddLanguage(u"FR"), 2);
  // Codes are compared without regard to case, so "fr" duplicates "FR" and is refused with -1.
  EXPECT_EQ(model.AddLanguage(u"fr"), -1) << "already there";
  EXPECT_FALSE(model.State().userDefinitionInUse) << "a new language puts the localizations in use";

  // Index 1 is DE, the current language. FR moves from 2 to 1, and its empty name and tooltip move
  // with it.
  model.RemoveLanguage(1);
  // The current name does not borrow the default's "All"; only the starting tab falls back.
  EXPECT_TRUE(model.CurrentName().IsEmpty());
  EXPECT_EQ(model.StartTab(), 0);
  const LocalizeResult r = model.Result(FALSE);
  EXPECT_EQ(r.nameLanguages, L({u"*.*", u"FR"}));
  EXPECT_EQ(r.names, L({u"All", u""}));
  EXPECT_EQ(r.toolTipLanguages, L({u"*.*", u"FR"}));
  EXPECT_EQ(r.toolTips, L({u"All tip", u""}));

  model.RemoveAllLanguages();
  EXPECT_EQ(model.LanguageCount(), 0);
  EXPECT_FALSE(model.States(CString(), CString()).removeAllButton);
}

TEST(LocalizeModel, TheTwoInUseChoicesExcludeEachOtherAndEnableTheirOwnEdits) {
  CLocalizeModel model;
  LocalizeInput input = Input(L({u"*.*"}), L({u"All"}));
  input.userName = u"Mine";
  model.SetInput(input);
  auto s = model.States(u"All", u"Mine");
  EXPECT_TRUE(s.localizationsChecked && !s.userDefinitionChecked);
  EXPECT_TRUE(s.nameEdit && s.toolTipEdit);
  EXPECT_FALSE(s.userNameEdit || s.userToolTipEdit);

  model.SetUserDefinitionMode();
  s = model.States(u"All", u"Mine");
  EXPECT_TRUE(!s.localizationsChecked && s.userDefinitionChecked);
  EXPECT_FALSE(s.nameEdit || s.toolTipEdit);
  // The tooltip edit is enabled although no user tooltip was given; the name is what it depends
  // on.
  EXPECT_TRUE(s.userNameEdit && s.userToolTipEdit && s.userRemoveButton);
  EXPECT_FALSE(model.States(u"All", CString()).userToolTipEdit) << "no tooltip without a name";
  EXPECT_TRUE(model.Result(TRUE).userDefinitionInUse);
}

TEST(LocalizeModel, EmptiedNamesTakeTheirTooltipsAlong) {
  CLocalizeModel model;
  LocalizeInput input = Input(L({u"*.*"}), L({u"All"}));
  input.userName = u"Mine";
  input.userToolTip = u"My tip";
  model.SetInput(input);
  // The helper gave this language "All tip", so there is a tooltip to lose.
  model.SetLocalizedName(0, CString());
  EXPECT_TRUE(model.ToolTipAt(0).IsEmpty());
  model.SetUserName(CString());
  EXPECT_TRUE(model.State().userToolTip.IsEmpty());
  // A name is set again so that the removal has something to delete. The localizations were in use
  // throughout and must remain so.
  model.SetUserName(u"Mine again");
  model.RemoveUserDefinition();
  EXPECT_TRUE(model.State().userName.IsEmpty());
  EXPECT_FALSE(model.State().userDefinitionInUse) << "removing the definition does not change the choice";
}

TEST(LocalizeModel, ReadOnlyDisablesEveryEditingControl) {
  CLocalizeModel model;
  LocalizeInput input = Input(L({u"*.*"}), L({u"All"}));
  input.readOnly = TRUE;
  input.userName = u"Mine";
  model.SetInput(input);
  // The same names without readOnly enable the name and tooltip edits, as the test of the two
  // choices shows, so here the flag is what disables them.
  const auto s = model.States(u"All", u"Mine");
  EXPECT_FALSE(s.nameEdit || s.toolTipEdit || s.newButton || s.removeButton || s.removeAllButton ||
               s.localizationsInUseBox || s.userNameEdit || s.userToolTipEdit || s.userRemoveButton ||
               s.userDefinitionInUseBox);
  EXPECT_TRUE(s.localizationsChecked) << "the boxes still show the choice";
}

TEST(LocalizeModel, ItemsWithoutTooltipsKeepTheTooltipListsEmptyAndTooltipsFollowTheirLanguage) {
  CLocalizeModel model;
  LocalizeInput input = Input(L({u"*.*"}), L({u"All"}), FALSE);
  // Tooltip data is supplied in spite of toolTipsShown being FALSE, and more is set below, to show
  // that neither reaches the result.
  input.toolTipLanguages = L({u"*.*"});
  input.toolTips = L({u"ignored"});
  model.SetInput(input);
  model.AddLanguage(u"EN");
  model.SetLocalizedTooltip(1, u"ignored");
  const LocalizeResult r = model.Result(FALSE);
  EXPECT_TRUE(r.toolTipLanguages.empty() && r.toolTips.empty());
  EXPECT_FALSE(model.States(u"All", CString()).toolTipsVisible);

  LocalizeInput shuffled = Input(L({u"*.*", u"EN"}), L({u"All", u"English"}));
  // The only tooltip belongs to EN, which is second among the names. Matching by position would
  // give it to "*.*"; matching by language yields an empty entry first and "English tip" second.
  shuffled.toolTipLanguages = L({u"EN"});
  shuffled.toolTips = L({u"English tip"});
  // A second SetInput on the same model replaces the earlier state, including the hidden tooltips
  // and the added language.
  model.SetInput(shuffled);
  EXPECT_EQ(model.Result(FALSE).toolTips, L({u"", u"English tip"}));
}

}  // namespace

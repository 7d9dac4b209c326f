// Captions and localizations of the user's own tools and toolbars: where they are kept in the settings
// files, reading and writing them, and applying the chosen texts to the bar.

#include "layout/CustCmdManager.h"

#include "services/AppServices.h"
#include "commandbar/BarProps.h"
#include "commandbar/BarWalk.h"
#include "controls/ActiveBar3.h"
#include "definitions/DefinitionFile.h"
#include "protocol/CommandIds.h"
#include "foundation/IniFileHandle.h"
#include "services/MtxHandle.h"
#include "layout/LayoutHandling.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

#include <map>

namespace {

// These prefixes, key names and suffixes are the stored format of the settings files. Changing one
// leaves the entries already written under the old name unread, so the bar would fall back to
// another caption source.
const CString kCustCmdPrefix(u"CUSTCMD__");
const CString kCustToolbarPrefix(u"CUSTTOOLBAR__");
const CString kLocalizePrefix(u"LOCALIZE__");
const CString kCaption(u"Caption");
const CString kToolTipKey(u"Tooltip");
const CString kInUse(u"InUse");
const CString kNameSuffix(u"_Name");
const CString kToolTipSuffix(u"_Tooltip");
// Takes the place of a language code in a key. Tools join it with a suffix ("*.*_Name",
// "*.*_Tooltip"), toolbars use it alone as the whole key.
const CString kAllLanguages(u"*.*");
using barctl::kToolTip;
using barctl::kToolDescription;
using barctl::kToolCaption;

// Does nothing while nobody is logged in. SyncKeys and DeleteSection call it after their lock
// scope has ended and only when the file really changed.
void Shadow(const CString& file) {
  CAppServices* app = GetAppServices();
  if (app && IsUserLoggedIn()) app->DoTheFileShadowingForIniFile(file, TRUE);
}

// Gives the code that is looked up in the LOCALIZE__ sections. Without the application services
// the fallback is "EN", so a caption is still searched for.
CString CurrentLanguage() {
  CAppServices* app = GetAppServices();
  return app ? app->GetCorvaneLang() : CString(u"EN");
}

// Empty when nobody is logged in. The name is only passed along to the readers below, which leave
// it unread, so an empty name changes no lookup.
CString SessionUser() {
  CString name;
  CAppServices* app = GetAppServices();
  if (app && IsUserLoggedIn()) app->GetSessionUserName(name);
  return name;
}

// The previous languages no longer among the new ones (letter case ignored), in their order.
std::vector<CString> Dropped(const std::vector<CString>& previous, const std::vector<CString>& now) {
  // Compares every previous code with every new one. Previous {"DE", "FR"} against new {"de"}
  // gives {"FR"}: "DE" counts as kept, so a code that differs only in letter case never leads to a
  // deletion.
  std::vector<CString> dropped;
  for (const CString& code : previous) {
    bool kept = false;
    for (const CString& other : now) kept = kept || code.CompareNoCase(other) == 0;
    if (!kept) dropped.push_back(code);
  }
  return dropped;
}

// Reads the property first and writes only on a difference, so applying the same captions again
// does not touch the bar item. The temporary driver is built with FALSE and does not release the
// caller's reference.
void SetTextIfDifferent(LPDISPATCH object, DISPID id, const CString& text) {
  CString current;
  COleDispatchDriver(object, FALSE).InvokeHelper(id, DISPATCH_PROPERTYGET, VT_BSTR, &current, nullptr);
  if (current != text) barprops::SetText(object, id, text);
}

}  // namespace

// --- Names of files and sections ---

CString CCustCmdManager::GenerateCustCmdSectionName(const CString& prefix, const CString& toolName, LONG toolId,
                                                    const CString& subKey) {
  // Id 45001 and the tool name "Pump" with the prefix "CUSTCMD__" give "CUSTCMD__45001__Pump"; a
  // sub key "X" would make it "CUSTCMD__45001__Pump__X". Id and name are both part of the key, so
  // a renamed tool no longer finds its old section.
  CString section = prefix + CString::Formatted(u"%ld", static_cast<long>(toolId)) + u"__" + toolName;
  if (!subKey.IsEmpty()) section += u"__" + subKey;
  return section;
}

CString CCustCmdManager::GenerateCustToolbarSectionName(const CString& prefix, const CString& bandName,
                                                        const CString& subKey) {
  // Toolbars have no id in the section name: the band name "Main" gives "CUSTTOOLBAR__Main". The
  // band's name alone must therefore tell one toolbar's texts from another's.
  CString section = prefix + bandName;
  if (!subKey.IsEmpty()) section += u"__" + subKey;
  return section;
}

// File of the toolbar captions per language; the tools ask for theirs through LocalizeFile.
// Without layout handling the name is empty, which the key and section helpers below answer with
// FALSE.
CString CCustCmdManager::GetCustToolbarLocalizeDefsIniFileFullPathName() {
  return m_pLayoutHandling ? m_pLayoutHandling->GetFilePathGen().GetAppSpecificIniFileName() : CString();
}

CString CCustCmdManager::GetCustToolbarUserDefinedDefsIniFileFullPathName() { return UserFile(); }

// Tools and toolbars share this file, and only the two section prefixes keep their entries apart.
CString CCustCmdManager::UserFile() {
  return m_pLayoutHandling ? m_pLayoutHandling->GetFilePathGen().GetCustCmdUserDefinedDefsIniFileFullPathName()
                           : CString();
}

CString CCustCmdManager::LocalizeFile() {
  return m_pLayoutHandling ? m_pLayoutHandling->GetFilePathGen().GetCustCmdLocalizeDefsIniFileFullPathName()
                           : CString();
}

// --- INI access ---

BOOL CCustCmdManager::ReadKeys(const CString& file, const CString& section,
                               const std::vector<std::pair<CString, CString*>>& keys) {
  // Common reader of all caption getters. The handle belongs to the layout handling, so before
  // SetLayoutHandling has been called every read ends here with FALSE and untouched outputs.
  CIniFileHandle* ini = m_pLayoutHandling ? m_pLayoutHandling->GetIniFileHandle() : nullptr;
  // Section names contain tool and band names, so they are checked before they reach the file.
  // SyncKeys and DeleteSection make the same test.
  if (!ini || file.IsEmpty() || !CDefinitionFile::IsUsableSectionName(section)) return FALSE;
  // Held over the section test and all key reads, so that a caption and its tooltip come from the
  // same state of the file and not from two sides of a write made under this mutex.
  const CMtxHandle::Lock lock = CMtxHandle::LockIniFileWriteOf(GetAppServices());
  if (!ini->IniSectionExists(file, section, FALSE)) return FALSE;
  for (const auto& key : keys) {
    // A missing key leaves the caller's value as it was. A variable reused from an earlier tool
    // would therefore carry that tool's text over, which is why the callers here pass freshly
    // declared strings.
    if (ini->IniKeyExists(file, section, key.first, FALSE)) *key.second = ini->GetIniString(file, section, key.first);
  }
  return TRUE;
}

BOOL CCustCmdManager::WriteKeys(const CString& file, const CString& section,
                                const std::vector<std::pair<CString, CString>>& keys) {
  // A write is a sync with nothing to drop, so it shares the checks, the lock, the shadowing and
  // the result with SyncKeys.
  return SyncKeys(file, section, {}, keys);
}

BOOL CCustCmdManager::SyncKeys(const CString& file, const CString& section, const std::vector<CString>& dropped,
                               const std::vector<std::pair<CString, CString>>& pairs) {
  CIniFileHandle* ini = m_pLayoutHandling ? m_pLayoutHandling->GetIniFileHandle() : nullptr;
  if (!ini || file.IsEmpty() || !CDefinitionFile::IsUsableSectionName(section)) return FALSE;
  // `ok` and `changed` are kept apart because a call can succeed in part. If the first of two
  // pairs is written and the second fails, the result is FALSE but the file is still shadowed. A
  // failure does not stop the remaining keys.
  BOOL ok = TRUE;
  bool changed = false;
  {
    const CMtxHandle::Lock lock = CMtxHandle::LockIniFileWriteOf(GetAppServices());
    // Deletions come before the writes, so a key that is in both lists ends up with its new value.
    // A dropped key that is not in the file is skipped and does not count as a failure.
    for (const CString& key : dropped) {
      if (!ini->IniKeyExists(file, section, key, FALSE)) continue;
      if (ini->DeleteIniKey(file, section, key))
        changed = true;
      else
        ok = FALSE;
    }
    BOOL first = TRUE;
    for (const auto& pair : pairs) {
      if (ini->WriteIniString(section, pair.first, pair.second, file, first))
        changed = true;
      else
        ok = FALSE;
      // Only the first write of a call passes TRUE. The flag is cleared even when that write
      // failed.
      first = FALSE;
    }
  }
  // Runs after the block above has released the mutex, so the hand-over to the base system does
  // not happen under this function's lock.
  if (changed) Shadow(file);
  return ok;
}

BOOL CCustCmdManager::DeleteSection(const CString& file, const CString& section) {
  CIniFileHandle* ini = m_pLayoutHandling ? m_pLayoutHandling->GetIniFileHandle() : nullptr;
  if (!ini || file.IsEmpty() || !CDefinitionFile::IsUsableSectionName(section)) return FALSE;
  // Set only inside the locked block but needed after it, because shadowing follows the release of
  // the mutex. A missing section returns early with FALSE and shadows nothing.
  BOOL deleted = FALSE;
  {
    const CMtxHandle::Lock lock = CMtxHandle::LockIniFileWriteOf(GetAppServices());
    if (!ini->IniSectionExists(file, section, FALSE)) return FALSE;
    deleted = ini->DeleteIniSection(file, section);
  }
  if (deleted) Shadow(file);
  return deleted;
}

// --- Tools ---

BOOL CCustCmdManager::GetIniCustCmdUserDefinedDefs(CString& caption, CString& toolTip, const CString& /*userName*/,
                                                   const CString& toolName, LONG toolId) {
  return ReadKeys(UserFile(), GenerateCustCmdSectionName(kCustCmdPrefix, toolName, toolId, CString()),
                  {{kCaption, &caption}, {kToolTipKey, &toolTip}});
}

BOOL CCustCmdManager::GetIniCustCmdUserDefinedDefInUse(const CString& /*userName*/, const CString& toolName,
                                                       LONG toolId) {
  // The result of ReadKeys is not needed: a missing file, section or key leaves the string empty,
  // which reads as not in use. Only the exact text "1" counts, so a stored "0" or "2" gives FALSE.
  CString inUse;
  ReadKeys(UserFile(), GenerateCustCmdSectionName(kCustCmdPrefix, toolName, toolId, CString()), {{kInUse, &inUse}});
  return inUse == u"1";
}

BOOL CCustCmdManager::GetIniCustCmdLocalizationDefs(CString& defaultCaption, CString& defaultToolTip,
                                                    CString& languageCaption, CString& languageToolTip,
                                                    const CString& toolName, LONG toolId) {
  // For the language "DE" the four keys are "*.*_Name", "*.*_Tooltip", "DE_Name" and "DE_Tooltip".
  // They are fetched in one call and so under one lock. An output whose key is missing stays
  // empty, which ChooseToolTexts takes as "try the next source".
  const CString code = CurrentLanguage();
  return ReadKeys(LocalizeFile(), GenerateCustCmdSectionName(kLocalizePrefix, toolName, toolId, CString()),
                  {{kAllLanguages + kNameSuffix, &defaultCaption},
                   {kAllLanguages + kToolTipSuffix, &defaultToolTip},
                   {code + kNameSuffix, &languageCaption},
                   {code + kToolTipSuffix, &languageToolTip}});
}

BOOL CCustCmdManager::SaveIniCustCmdLocalizationDefs(const CString& caption, const CString& toolTip,
                                                     const CString& toolName, LONG toolId,
                                                     const CString& /*userName*/) {
  // Leaves "InUse" alone. Whether the saved caption outranks the localized ones is decided
  // separately through SetIniCustCmdUserDefinedDefInUse.
  return WriteKeys(UserFile(), GenerateCustCmdSectionName(kCustCmdPrefix, toolName, toolId, CString()),
                   {{kCaption, caption}, {kToolTipKey, toolTip}});
}

BOOL CCustCmdManager::SetIniCustCmdUserDefinedDefInUse(int inUse, const CString& /*userName*/,
                                                       const CString& toolName, LONG toolId) {
  return WriteKeys(UserFile(), GenerateCustCmdSectionName(kCustCmdPrefix, toolName, toolId, CString()),
                   {{kInUse, CString::Formatted(u"%d", inUse)}});
}

BOOL CCustCmdManager::SyncCustCmdLocalizationValuesIniFile(
    const CString& toolName, LONG toolId, const std::vector<CString>& nameLanguages,
    const std::vector<CString>& toolTipLanguages, const std::vector<CString>& names,
    const std::vector<CString>& toolTips, const std::vector<CString>& previousNameLanguages,
    const std::vector<CString>& /*previousNames*/, const std::vector<CString>& /*previousToolTipLanguages*/,
    const std::vector<CString>& /*previousToolTips*/) {
  // Only the name languages decide what is dropped, and a dropped language loses both keys.
  // Previous {"EN", "FR"} and new {"EN"} remove "FR_Name" and "FR_Tooltip".
  std::vector<CString> droppedKeys;
  for (const CString& code : Dropped(previousNameLanguages, nameLanguages)) {
    droppedKeys.push_back(code + kNameSuffix);
    droppedKeys.push_back(code + kToolTipSuffix);
  }
  std::vector<std::pair<CString, CString>> pairs;
  // The lists are matched by index and the shorter one sets the limit; surplus entries are
  // ignored. A tooltip is written under the code from its own language list. Three names with two
  // tooltips give five pairs.
  for (size_t k = 0; k < nameLanguages.size() && k < names.size(); ++k) {
    pairs.emplace_back(nameLanguages[k] + kNameSuffix, names[k]);
    if (k < toolTipLanguages.size() && k < toolTips.size())
      pairs.emplace_back(toolTipLanguages[k] + kToolTipSuffix, toolTips[k]);
  }
  return SyncKeys(LocalizeFile(), GenerateCustCmdSectionName(kLocalizePrefix, toolName, toolId, CString()),
                  droppedKeys, pairs);
}

BOOL CCustCmdManager::DeleteIniCustCmdUserDefinedDefs(const CString& toolName, LONG toolId,
                                                      const CString& /*userName*/) {
  return DeleteSection(UserFile(), GenerateCustCmdSectionName(kCustCmdPrefix, toolName, toolId, CString()));
}

BOOL CCustCmdManager::DeleteIniCustCmdLocalizationDefs(const CString& toolName, LONG toolId) {
  return DeleteSection(LocalizeFile(), GenerateCustCmdSectionName(kLocalizePrefix, toolName, toolId, CString()));
}

BOOL CCustCmdManager::HandleCustomCommandLocalizationRemovals(LPDISPATCH tool, LPDISPATCH band) {
  if (!m_pLayoutHandling || !tool) return FALSE;
  CActBarBand owner;
  if (band) {
    // Borrowed: FALSE keeps the driver from releasing the caller's band. The band looked up in the
    // other branch is attached with the default, so the driver releases it at the end.
    owner.AttachDispatch(band, FALSE);
  } else {
    int inChildBand = 0;
    owner.AttachDispatch(m_pLayoutHandling->FindBandOfTool(tool, inChildBand, m_pLayoutHandling->GetActBarPtr()));
  }
  if (owner.IsEmpty()) return FALSE;
  // A band published to the project or the application shares its tools with others: their captions stay.
  const int level = m_pLayoutHandling->GetStoredVisibility(owner, FALSE);
  if (level != -1 && level != 0) return FALSE;
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  const LONG id = driver.GetLongProperty19();
  // Only ids 45000 to 46999 belong to user tools; for any other tool nothing is read or deleted.
  if (id < cmd::kFirstUserTool || id > cmd::kLastUserTool) return FALSE;
  const CString name = driver.GetName();
  const CString user = SessionUser();
  BOOL removed = FALSE;
  CString caption, toolTip;
  GetIniCustCmdUserDefinedDefs(caption, toolTip, user, name, id);
  // The two files are handled independently: the result is TRUE as soon as one deletion succeeds,
  // even if the other finds nothing or fails.
  if (!caption.IsEmpty() && DeleteIniCustCmdUserDefinedDefs(name, id, user)) removed = TRUE;
  CString defaultCaption, defaultToolTip, languageCaption, languageToolTip;
  GetIniCustCmdLocalizationDefs(defaultCaption, defaultToolTip, languageCaption, languageToolTip, name, id);
  if ((!languageCaption.IsEmpty() || !defaultCaption.IsEmpty()) && DeleteIniCustCmdLocalizationDefs(name, id))
    removed = TRUE;
  return removed;
}

// --- Toolbars ---

BOOL CCustCmdManager::GetIniCustToolbarUserDefinedDefs(CString& caption, const CString& /*userName*/,
                                                       const CString& bandName) {
  return ReadKeys(UserFile(), GenerateCustToolbarSectionName(kCustToolbarPrefix, bandName, CString()),
                  {{kCaption, &caption}});
}

BOOL CCustCmdManager::GetIniCustToolbarUserDefinedDefsInUse(const CString& /*userName*/, const CString& bandName) {
  CString inUse;
  ReadKeys(UserFile(), GenerateCustToolbarSectionName(kCustToolbarPrefix, bandName, CString()), {{kInUse, &inUse}});
  return inUse == u"1";
}

BOOL CCustCmdManager::GetIniCustToolbarLocalizationDefs(CString& defaultCaption, CString& languageCaption,
                                                        const CString& bandName) {
  // Toolbar keys are the bare codes, "*.*" and for example "DE", without the suffixes of the
  // tools, since a toolbar has a caption but no tooltip here.
  return ReadKeys(GetCustToolbarLocalizeDefsIniFileFullPathName(),
                  GenerateCustToolbarSectionName(kLocalizePrefix, bandName, CString()),
                  {{kAllLanguages, &defaultCaption}, {CurrentLanguage(), &languageCaption}});
}

BOOL CCustCmdManager::SaveIniCustToolbarUserDefinedDefs(const CString& caption, const CString& /*userName*/,
                                                        const CString& bandName) {
  return WriteKeys(UserFile(), GenerateCustToolbarSectionName(kCustToolbarPrefix, bandName, CString()),
                   {{kCaption, caption}});
}

BOOL CCustCmdManager::SetIniCustToolbarUserDefinedDefsInUse(int inUse, const CString& /*userName*/,
                                                            const CString& bandName) {
  return WriteKeys(UserFile(), GenerateCustToolbarSectionName(kCustToolbarPrefix, bandName, CString()),
                   {{kInUse, CString::Formatted(u"%d", inUse)}});
}

BOOL CCustCmdManager::SyncCustToolbarLocalizationValuesIniFile(const CString& bandName, const CString& /*unused*/,
                                                               const std::vector<CString>& languages,
                                                               const std::vector<CString>& captions,
                                                               const std::vector<CString>& previousLanguages,
                                                               const std::vector<CString>& /*previousCaptions*/) {
  std::vector<std::pair<CString, CString>> pairs;
  // Pairs by index up to the shorter list, as for the tools, but with one key per language.
  // Languages that were there before and are missing now are removed by the same SyncKeys call.
  for (size_t k = 0; k < languages.size() && k < captions.size(); ++k) pairs.emplace_back(languages[k], captions[k]);
  return SyncKeys(GetCustToolbarLocalizeDefsIniFileFullPathName(),
                  GenerateCustToolbarSectionName(kLocalizePrefix, bandName, CString()),
                  Dropped(previousLanguages, languages), pairs);
}

// --- Applying to the bar ---

BOOL CCustCmdManager::ChooseToolTexts(const CString& userName, const CString& toolName, LONG toolId,
                                      CString& caption, CString& toolTip) {
  CString userCaption, userToolTip, defaultCaption, defaultToolTip, languageCaption, languageToolTip;
  GetIniCustCmdUserDefinedDefs(userCaption, userToolTip, userName, toolName, toolId);
  const BOOL inUse = GetIniCustCmdUserDefinedDefInUse(userName, toolName, toolId);
  GetIniCustCmdLocalizationDefs(defaultCaption, defaultToolTip, languageCaption, languageToolTip, toolName, toolId);
  // The user's caption stands in the list twice: first, blanked unless it is in use, and last as
  // the fallback. With user caption "Pump" not in use and "*.*" caption "Motor" the tool shows
  // "Motor"; without any localized caption it shows "Pump".
  const std::pair<CString, CString> choices[] = {{inUse ? userCaption : CString(), userToolTip},
                                                 {languageCaption, languageToolTip},
                                                 {defaultCaption, defaultToolTip},
                                                 {userCaption, userToolTip}};
  for (const auto& choice : choices) {
    if (choice.first.IsEmpty()) continue;
    caption = choice.first;
    // The tooltip comes from the source that gave the caption, even when it is empty, so caption
    // and tooltip are never mixed from two sources. A source with a tooltip but no caption is
    // passed over.
    toolTip = choice.second;
    return TRUE;
  }
  return FALSE;
}

BOOL CCustCmdManager::ChooseToolbarCaption(const CString& userName, const CString& bandName, CString& caption) {
  CString userCaption, defaultCaption, languageCaption;
  GetIniCustToolbarUserDefinedDefs(userCaption, userName, bandName);
  const BOOL inUse = GetIniCustToolbarUserDefinedDefsInUse(userName, bandName);
  GetIniCustToolbarLocalizationDefs(defaultCaption, languageCaption, bandName);
  // Same order as in ChooseToolTexts, with captions only. When all four are empty the output is
  // left alone and FALSE tells the caller to keep the band's present caption.
  for (const CString& choice : {inUse ? userCaption : CString(), languageCaption, defaultCaption, userCaption}) {
    if (choice.IsEmpty()) continue;
    caption = choice;
    return TRUE;
  }
  return FALSE;
}

void CCustCmdManager::CheckCustCmdLocalizations() {
  if (!m_pLayoutHandling) return;
  CActiveBar3* bar = m_pLayoutHandling->GetActBarPtr();
  if (!bar->GetSafeHwnd()) return;
  std::map<LONG, CString> toolTexts;
  m_pLayoutHandling->GetActbarUtils().GetTheToolIdsHelper(toolTexts, bar, 102);
  const CString user = SessionUser();
  BOOL applied = FALSE;
  // The map is sorted by id, so starting at the first id not below 45000 and stopping after 46999
  // visits just the user tools without testing the others.
  for (auto it = toolTexts.lower_bound(cmd::kFirstUserTool);
       it != toolTexts.end() && it->first <= cmd::kLastUserTool; ++it) {
    CActBarTool tool(m_pLayoutHandling->FindBandToolById(it->first, -1, bar));
    if (tool.IsEmpty()) continue;
    CString caption, toolTip;
    // Without any caption source the tool keeps its present texts, and it does not cause a new
    // layout.
    if (!ChooseToolTexts(user, tool.GetName(), tool.GetLongProperty19(), caption, toolTip)) continue;
    SetTextIfDifferent(tool, kToolCaption, caption);
    SetTextIfDifferent(tool, kToolTip, toolTip);
    // The description has no key of its own in the settings files; it shows the tooltip text.
    SetTextIfDifferent(tool, kToolDescription, toolTip);
    m_pLayoutHandling->DoTheApplyAll(tool);
    applied = TRUE;
  }
  // One layout pass after the loop instead of one per tool. It also runs when the chosen texts
  // were already in place, since `applied` means that a caption was chosen, not that it differed.
  if (applied) bar->RecalcLayout();
}

void CCustCmdManager::CheckCustToolbarLocalizations(CActiveBar3* bar) {
  if (!m_pLayoutHandling) return;
  CActiveBar3* target = bar ? bar : m_pLayoutHandling->GetActBarPtr();
  if (!target->GetSafeHwnd()) return;
  const CString user = SessionUser();
  barwalk::Bands(target, [&](CActBarBand& band) {
    // The type test applies to the bands of the bar only. Child bands of a toolbar get their
    // caption whatever their type.
    if (band.GetBandType() != 0) return false;
    ApplyCustToolbarLocalization(band, user);
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      ApplyCustToolbarLocalization(child, user);
      return false;
    });
    return false;
  });
}

void CCustCmdManager::ApplyCustToolbarLocalization(LPDISPATCH band, const CString& userName) {
  if (!band) return;
  CActBarBand driver;
  driver.AttachDispatch(band, FALSE);
  CString caption;
  // The lookup uses the band's name, not its caption, so applying a translated caption does not
  // change which section is found next time. The band's caption is written through the same
  // property id as a tool's.
  if (ChooseToolbarCaption(userName, driver.GetName(), caption)) SetTextIfDifferent(band, kToolCaption, caption);
}

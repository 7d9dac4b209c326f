#pragma once
// The frame's command table as the lower floors see it. The frame owns the table and fills it: one row per
// command, with the handler and the predicates that only the frame can run. The bar utilities and the
// rights check read the rows through this interface, so they never depend on the frame.
//
// UI thread only (the predicates read the frame's state).

#include "platform/core/Types.h"

// One command. A command offered both in a menu and on a toolbar is one row with two ids.
struct CommandRow {
  UINT id;                      // the menu id (or the only id)
  UINT twinId;                  // the toolbar twin's id; 0 when there is none
  const char16_t* name;         // the handler's name (traces, tests)
  // The authorization group and level the command needs when its tool has no access definition of its own
  // and no fixed rule decides.
  const char16_t* rightsGroup;
  int rightsLevel;

  bool Has(UINT commandId) const { return commandId != 0 && (commandId == id || commandId == twinId); }
};

class CCommandTable {
 public:
  // The row that holds the id (as menu id or twin); null for an id that is no command of the table.
  virtual const CommandRow* FindCommand(UINT id) const = 0;
  // Whether the command can run now; FALSE for an id the table does not hold.
  virtual BOOL IsCommandEnabled(UINT id) const = 0;
  // 1 when the command's tool shows a check mark, 0 otherwise (also for commands that have no check).
  virtual int GetCommandCheck(UINT id) const = 0;

 protected:
  ~CCommandTable() = default;
};

// The enabled state a bar tool gets when its caller asks for `wanted`: a tool that is a command of the table
// is enabled only while the command can run; other tools, and every request to disable, keep the caller's
// wish. A null table holds no command.
inline BOOL CommandToolEnabled(const CCommandTable* table, LONG toolId, BOOL wanted) {
  if (!wanted || !table || toolId <= 0) return wanted;
  const UINT id = static_cast<UINT>(toolId);
  return table->FindCommand(id) ? table->IsCommandEnabled(id) : wanted;
}

// Operations of the wider product's planning and knowledge modules (todos, calendar,
// reminders, people, wiki, proposals, agents) and generic page operations that no
// screen of this edition reaches. They are registered with their definition fields so
// that names, labels and bulk rules stay known, and refuse to run.
import { OpError } from "../engine/op-error";
import type { OpDef, OpRole } from "../types";

export const UNAVAILABLE = "This action is unavailable in this local app";

const R: Record<string, OpRole> = {
  W: "web",
  C: "cli",
  A: "agent-intake",
  I: "import",
  K: "wiki-intake",
  R: "rule",
};

// name, label, flags (on = online, bulk, protected, noundo), roles, generated id arguments
const TABLE: [string, string, string, string, string[]?][] = [
  ["notes.title.set", "Rename note", "", "W"],
  ["notes.bulk", "Update selected notes", "", "W"],
  ["notes.sidebar.bulk", "Update sidebar selection", "", "W"],
  ["item.delete", "Delete", "", "WC"],
  ["item.addFacet", "Add", "", "WC"],
  ["item.removeFacet", "Remove", "", "WC"],
  ["link.set", "Link", "", "WCAI"],
  ["page.create", "Create", "", "WCAIK", ["id", "boundFolderId"]],
  ["prop.set", "Edit", "", "WCAIK"],
  ["page.rename", "Rename", "on", "WCAK"],
  ["key.change", "Change handle", "on", "WC"],
  ["delete", "Delete", "on bulk", "WC"],
  ["link", "Link", "", "WCAIK"],
  ["unlink", "Unlink", "", "WCAK"],
  ["todo.add", "Add todo", "", "WCAI", ["id"]],
  ["todo.edit", "Edit", "", "WCA"],
  ["todo.toggle", "Done", "bulk", "WCA", ["nextId"]],
  ["todo.status", "Status", "", "WCA", ["nextId"]],
  ["todo.move", "Move", "bulk", "WCA", ["nextId"]],
  ["task.set", "Todo", "", "WCA"],
  ["task.clear", "Remove from Todos", "", "WC"],
  ["todo.plan", "Plan", "bulk", "WCA"],
  ["todo.unplan", "Unplan", "bulk", "WC"],
  ["todo.remind", "Remind", "", "WCA"],
  ["todo.snooze", "Snooze", "", "WC"],
  ["todo.accept", "Accept", "", "WC"],
  ["calendar.replace", "Calendar sync", "on noundo", "R"],
  ["event.create", "New event", "", "WCA", ["id"]],
  ["event.edit", "Edit event", "", "WCA"],
  ["time.set", "Time", "", "WC"],
  ["time.clear", "Remove time", "", "WC"],
  ["note.daily", "Today's note", "", "WCA"],
  ["note.meeting", "Meeting note", "", "WC", ["id"]],
  ["body.file", "Move", "", "WCA"],
  ["people.field.set", "Edit", "", "WCAI"],
  ["relation.set", "Edit", "", "WCAI"],
  ["reminder.add", "Remind", "", "WCA"],
  ["reminder.remove", "Remove reminder", "", "WC"],
  ["reminder.snooze", "Snooze", "", "WC"],
  ["reminder.fire", "Reminder", "noundo", "R"],
  ["reminder.handle", "Done", "", "WC"],
  ["reminder.accept", "Accept", "", "WC"],
  ["proposal.create", "Propose", "", "WCAI", ["id"]],
  ["proposal.classify", "Classify", "", "WC"],
  ["proposal.approve", "Approve", "on protected", "WC"],
  ["proposal.reject", "Reject", "", "WC"],
  ["settings.set", "Change settings", "on protected", "WC"],
  ["manual.apply", "Edited outside Den", "on noundo", "R"],
  ["agent.apply", "Agent change", "on", "AK"],
];

function refuse(): never {
  throw new OpError("forbidden", UNAVAILABLE);
}

export const unavailableOps: OpDef[] = TABLE.map(([name, label, flags, roles, ids]) => {
  const set = new Set(flags.split(" "));
  const def: OpDef = {
    name,
    label,
    mode: set.has("on") ? "online" : "offline",
    undoable: !set.has("noundo"),
    roles: [...roles].map((c) => R[c]!),
    exec: refuse,
  };
  if (set.has("bulk")) def.bulk = true;
  if (set.has("protected")) def.protected = true;
  if (ids) def.ids = ids;
  return def;
});

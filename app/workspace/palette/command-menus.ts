// The pane and entry menus, read from the command registry: an item for every command placed
// in the menu that its frame can run and whose predicate holds, in the placements' order,
// with a divider between groups. The pane toolbars' buttons run their commands the same way.
//
//   <MenuButton items={menuEntries("pane", frameForPane(2), failed)} … />
//   <IconButton onClick={commandAction("close-pane", frameForPane(2), failed)} … />
import type { MenuEntry } from "../../ui/Menu";
import { keyHint } from "../../ui/key-hints";
import type { FailingAction } from "../state/failures";
import { COMMANDS, commandById, commandRun, labelOf, stateOf, type Command, type MenuName } from "./commands";
import type { CommandHandler, WorkspaceCommands } from "./workspace-commands";

type Failed = (action: FailingAction, error: unknown) => void;

/** Runs a handler from a press: a declining handler does nothing, a failure goes where the registry says. */
const pressed = (command: Command, run: CommandHandler, failed: Failed) => () =>
  void Promise.resolve()
    .then(run)
    .catch((error: unknown) => failed(command.failure, error));

/** A button's action for a command, or nothing when this frame cannot run it. */
export function commandAction(
  id: string,
  frame: WorkspaceCommands,
  failed: Failed,
): (() => void) | undefined {
  const command = commandById(id);
  const run = commandRun(command, frame);
  return command && run ? pressed(command, run, failed) : undefined;
}

export function menuEntries(menu: MenuName, frame: WorkspaceCommands, failed: Failed): MenuEntry[] {
  const state = stateOf(frame);
  const placed = COMMANDS.flatMap((command) =>
    (command.menus ?? [])
      .filter((place) => place.menu === menu)
      .flatMap((place) => {
        const when = place.when ?? command.when;
        const run = commandRun(command, frame);
        return run && (!when || when(state)) ? [{ command, place, run }] : [];
      }),
  ).sort((a, b) => (a.place.group ?? 0) - (b.place.group ?? 0) || a.place.order - b.place.order);

  const entries: MenuEntry[] = [];
  placed.forEach(({ command, place, run }, index) => {
    if (index > 0 && (placed[index - 1]!.place.group ?? 0) !== (place.group ?? 0))
      entries.push({ kind: "divider" });
    const reason = place.disabled?.(state);
    const key = place.keyHint ? command.keys?.key : undefined;
    entries.push({
      label: place.label ?? labelOf(command, state),
      onSelect: pressed(command, run, failed),
      ...(key ? { shortcut: keyHint(key, "short") } : {}),
      ...(reason ? { disabledReason: reason } : {}),
    });
  });
  return entries;
}

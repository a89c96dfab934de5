import type { IconName } from "../../ui/icons";
import type { Theme } from "../shell/edition";
import { keyHint } from "../../ui/key-hints";
import { LOCK_KEY } from "../shell/edition";

/** One tool or command the workspace draws; the workspace decides where and how. */
export interface VaultControl {
  id: string;
  label: string;
  icon: IconName;
  hint?: string;
  pressed?: boolean;
  disabled?: boolean;
  run: () => void | Promise<void>;
}

export interface ControlState {
  theme: Theme;
  busy: boolean;
  protected: boolean;
}

export interface ControlActions {
  toggleTheme: () => void | Promise<void>;
  showSettings: () => void | Promise<void>;
  lock: () => void | Promise<void>;
  lockOrProtect: () => void | Promise<void>;
  backup: () => void | Promise<void>;
  restore: () => void;
}

/** The three rail utilities, in order: theme, settings, lock. */
export function railUtilities(state: ControlState, actions: ControlActions): VaultControl[] {
  const dark = state.theme === "dark";
  return [
    {
      id: "theme",
      label: "Switch colour theme",
      icon: dark ? "sun" : "moon",
      hint: dark ? "Use light theme" : "Use dark theme",
      pressed: dark,
      disabled: false,
      run: actions.toggleTheme,
    },
    { id: "settings", label: "Settings", icon: "cog", disabled: state.busy, run: actions.showSettings },
    {
      id: "lock",
      label: "Lock",
      icon: "lock",
      hint: state.protected ? `Lock · ${keyHint(LOCK_KEY, "any")}` : "Set up password protection and lock",
      disabled: state.busy,
      run: actions.lockOrProtect,
    },
  ];
}

/** The four workspace commands, in order: back up, restore, lock, theme. */
export function workspaceCommands(actions: ControlActions): VaultControl[] {
  return [
    { id: "backup", label: "Back up", icon: "download", run: actions.backup },
    { id: "import", label: "Restore backup", icon: "upload", run: actions.restore },
    { id: "lock", label: "Lock", icon: "lock", hint: keyHint(LOCK_KEY, "any"), run: actions.lock },
    { id: "theme", label: "Switch colour theme", icon: "sun", run: actions.toggleTheme },
  ];
}

import { IconButton } from "../../ui/IconButton";
import type { Theme } from "./edition";
import { keyHint } from "../../ui/key-hints";
import { LOCK_KEY } from "./edition";

export interface VaultToolsProps {
  theme: Theme;
  unlocked: boolean;
  protected: boolean;
  busy: boolean;
  onTheme: () => void;
  /** Leave out where no settings screen can be shown. */
  onSettings?: () => void;
  onLock: () => void;
}

/** Theme, settings and lock buttons, shown in the lock screen's top bar and in the workspace. */
export function VaultTools({
  theme,
  unlocked,
  protected: isProtected,
  busy,
  onTheme,
  onSettings,
  onLock,
}: VaultToolsProps) {
  const dark = theme === "dark";
  return (
    <div role="group" aria-label="Vault controls" className="vault-tools">
      <IconButton
        icon={dark ? "sun" : "moon"}
        label="Switch colour theme"
        tooltip={dark ? "Use light theme" : "Use dark theme"}
        pressed={dark}
        onClick={onTheme}
      />
      {unlocked && onSettings ? (
        <IconButton icon="cog" label="Settings" tooltip="Settings" disabled={busy} onClick={onSettings} />
      ) : null}
      {unlocked && isProtected ? (
        <IconButton
          icon="lock"
          label="Lock"
          tooltip={`Lock · ${keyHint(LOCK_KEY, "any")}`}
          onClick={onLock}
        />
      ) : null}
    </div>
  );
}

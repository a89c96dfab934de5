import type { ReactNode } from "react";
import type { VaultControl } from "../settings/vault-controls";
import type { Theme } from "./edition";
import type { UnlockedVault, WorkspaceController } from "./shell-types";

/** Everything the shell hands to the workspace host while unlocked. */
export interface WorkspaceProps {
  vault: UnlockedVault;
  theme: Theme;
  busy: boolean;
  protected: boolean;
  /** The vault tools group (theme, settings, lock). */
  vaultTools: ReactNode;
  /** The settings page; `onback` is the host's closeSettings, `sections` the workspace's own. */
  renderSettings: (onback: () => void, sections?: ReactNode) => ReactNode;
  railUtilities: VaultControl[];
  commands: VaultControl[];
  /** Opens a note window for a record; absent where windows cannot be opened. */
  onWindow?: (recordId: string) => Promise<void>;
  /** The host hands back its controller (and null when it goes away). */
  register: (controller: WorkspaceController | null) => void;
}

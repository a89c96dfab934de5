import type { VaultContent } from "../../store/types";
import type { VaultAccess } from "../vault-store";
import type { Theme } from "./edition";

/** What the workspace host hands back to the shell once it is mounted. */
export interface WorkspaceController {
  showSettings(): void | Promise<void>;
  closeSettings(): void;
  /** Takes in writes made by other windows. */
  refresh(): Promise<void>;
  /** Resolves once the workspace shows the vault; fails after its own limit. */
  whenReady(): Promise<void>;
  /** Saves every unsaved draft and waits for pending writes; fails with the reason. */
  flush(): Promise<void>;
  /** Stores the theme preference in the vault (through the backend's preference write). */
  saveTheme?(theme: Theme): Promise<void>;
}

/** What the shell gives the workspace host while unlocked. */
export interface UnlockedVault {
  content: VaultContent;
  save: (content: VaultContent) => Promise<void>;
  /** Readies saves of this content in idle time (the backend's own copy); returns the stop. */
  primeSave?: (content: VaultContent) => () => void;
  access: VaultAccess;
  initialNote: string | null;
}

// One runtime per unlocked window: the backend, the window store, the dispatcher, the
// toast queue and the clock, built from platform pieces passed in so it runs in Node.
//
//   const runtime = createWorkspaceRuntime({ vault, clock, navigate, currentRoute });
//   await runtime.start();            // opens the backend and installs the vault state
//   runtime.dispatcher.dispatch("money.transaction.update", args);   // typed by name
//   runtime.close();                  // on lock or when the window goes away
import type { Clock } from "../../dates/clock";
import { interfaceActor } from "../../store/engine/actor";
import { notebookCommit } from "../../notes/notebook-commit";
import { createLocalBackend, type LocalBackend, type NotebookCommit } from "../../store/backend/backend";
import { createDispatcher } from "../../store/engine/dispatch";
import { createToastQueue, type Timers, type ToastQueue } from "../../store/registries/toasts";
import type { NotebookDoc, VaultContent } from "../../store/types";
import { createWindowStore, type WindowStore } from "../../store/registries/window-store";
import type { UnlockedVault } from "../../vault/shell/shell-types";
import { createUnsavedWork, type UnsavedWork } from "../host/unsaved-work";
import { createCurrencyStore, type CurrencyStore } from "./currency-store";
import { createRegionStore, type RegionStore } from "./region-store";
import type { AppDispatcher, AppOpArgs } from "./op-args";

export interface WorkspacePlatform {
  vault: Pick<UnlockedVault, "content" | "save" | "access" | "primeSave">;
  clock: Clock;
  navigate: (route: string) => void;
  currentRoute?: () => string;
  timers?: Timers;
  /** The notebook part of every commit; the notes' own unless a test passes another. */
  notebook?: NotebookCommit;
  /** Told of every newly loaded content (`fromOtherWindow` for another window's change). */
  loaded?: (content: VaultContent, fromOtherWindow: boolean) => void;
}

export interface WorkspaceRuntime {
  readonly store: WindowStore;
  readonly dispatcher: AppDispatcher;
  readonly toasts: ToastQueue;
  readonly clock: Clock;
  readonly backend: LocalBackend;
  /** Every screen's unsaved input, saved in order before leaving anything. */
  readonly unsavedWork: UnsavedWork;
  /** The person's currencies, in their order, and the default for new entries. */
  readonly currencies: CurrencyStore;
  /** The regional format amounts are shown in. */
  readonly region: RegionStore;
  /** The newest stored notebook (attachments, memo revisions); replaced, never changed in place. */
  notebook(): NotebookDoc | undefined;
  /** Told whenever a newer notebook is stored (a template or view changes no record). */
  subscribeNotebook(listener: () => void): () => void;
  /** Opens the backend and installs the vault state; the store is `ready` afterwards. */
  start(): Promise<void>;
  /** Re-reads the clock into the store (the host calls this every 15 seconds). */
  tick(): void;
  close(): void;
}

export function createWorkspaceRuntime(platform: WorkspacePlatform): WorkspaceRuntime {
  const store = createWindowStore();
  const toasts = createToastQueue(platform.timers);
  let notebook = platform.vault.content.notebook;
  const notebookListeners = new Set<() => void>();
  let currencies: CurrencyStore | null = null;
  let region: RegionStore | null = null;
  const backend = createLocalBackend({
    content: platform.vault.content,
    save: platform.vault.save,
    ...(platform.vault.primeSave ? { primeSave: platform.vault.primeSave } : {}),
    access: platform.vault.access,
    notebook: platform.notebook ?? notebookCommit,
    loaded: (content, fromOtherWindow) => {
      if (content.notebook !== notebook) {
        notebook = content.notebook;
        for (const listener of [...notebookListeners]) listener();
      }
      currencies?.reload(content.prefs);
      region?.reload(content.prefs);
      platform.loaded?.(content, fromOtherWindow);
    },
  });
  const dispatcher = createDispatcher<AppOpArgs>({
    store,
    toasts,
    clock: platform.clock,
    actor: () => interfaceActor(backend.prefs()["deviceName"]),
    navigate: platform.navigate,
    ...(platform.currentRoute ? { currentRoute: platform.currentRoute } : {}),
  });
  currencies = createCurrencyStore(backend);
  region = createRegionStore(backend);
  // Every screen that reads the window store draws its amounts again in the new format.
  region.subscribe(() => store.update({}));
  let stopRemote: (() => void) | null = null;

  return {
    store,
    dispatcher,
    toasts,
    clock: platform.clock,
    backend,
    unsavedWork: createUnsavedWork(),
    currencies,
    region,
    notebook: () => notebook,
    subscribeNotebook(listener) {
      notebookListeners.add(listener);
      return () => notebookListeners.delete(listener);
    },
    async start() {
      const { state } = await backend.init();
      stopRemote = backend.onRemote((next) => store.setState(next));
      dispatcher.setBackend(backend);
      store.setState(state);
      currencies?.reload(backend.prefs());
      region?.reload(backend.prefs());
      store.update({ ready: true, backendKind: "local", now: platform.clock.iso });
    },
    tick() {
      store.update({ now: platform.clock.iso });
    },
    close() {
      stopRemote?.();
      stopRemote = null;
      dispatcher.setBackend(null);
      backend.close();
    },
  };
}

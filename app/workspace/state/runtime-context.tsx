// Screens reach the window's runtime through one context and these hooks, never
// through module singletons.
//
//   <RuntimeProvider runtime={runtime}><MoneyPage /></RuntimeProvider>
//   const state = useVaultState();   const dispatch = useDispatch();   const today = useToday();
import { createContext, useContext, useSyncExternalStore, type ReactNode } from "react";
import { clock } from "../../dates/clock";
import { DEFAULT_CURRENCY_PREFS, type CurrencyPrefs } from "../../money/currencies";
import type { ToastQueue } from "../../store/registries/toasts";
import type { NotebookDoc, VaultState } from "../../store/types";
import type { WindowSnapshot } from "../../store/registries/window-store";
import type { UnsavedWork } from "../host/unsaved-work";
import type { AppDispatcher } from "./op-args";
import type { WorkspaceRuntime } from "./runtime";

const RuntimeContext = createContext<WorkspaceRuntime | null>(null);

export function RuntimeProvider({ runtime, children }: { runtime: WorkspaceRuntime; children: ReactNode }) {
  return <RuntimeContext.Provider value={runtime}>{children}</RuntimeContext.Provider>;
}

export function useRuntime(): WorkspaceRuntime {
  const runtime = useContext(RuntimeContext);
  if (!runtime) throw new Error("The workspace runtime is missing");
  return runtime;
}

export function useWindowSnapshot(): WindowSnapshot {
  const { store } = useRuntime();
  return useSyncExternalStore(store.subscribe, store.get);
}

/** The newest stored notebook; a component using it follows every notebook change. */
export function useNotebook(): NotebookDoc | undefined {
  const runtime = useRuntime();
  return useSyncExternalStore(runtime.subscribeNotebook, runtime.notebook);
}

export function useVaultState(): VaultState {
  return useWindowSnapshot().state;
}

/** The page clock's day ("YYYY-MM-DD"), refreshed with the window clock. */
export function useToday(): string {
  return useWindowSnapshot().today;
}

/** The typed dispatch: `dispatch("money.finance.remove", { id, base })`. */
export function useDispatch(): AppDispatcher["dispatch"] {
  return useRuntime().dispatcher.dispatch;
}

const noCurrencyStore = {
  subscribe: () => () => undefined,
  get: () => DEFAULT_CURRENCY_PREFS,
};

/**
 * The person's currencies in their order, and the default for new entries. A form drawn
 * outside a workspace (a component on its own) offers the starting list.
 */
export function useCurrencies(): CurrencyPrefs {
  const store = useContext(RuntimeContext)?.currencies ?? noCurrencyStore;
  return useSyncExternalStore(store.subscribe, store.get);
}

const noRegionStore = { subscribe: () => () => undefined, get: () => undefined };

/** The chosen regional format's locale, or undefined for the system's own. */
export function useRegion(): string | undefined {
  const store = useContext(RuntimeContext)?.region ?? noRegionStore;
  return useSyncExternalStore(store.subscribe, store.get);
}

/** The page clock's day, from the window when there is one, else from the clock itself. */
export function useTodayOrClock(): string {
  const store = useContext(RuntimeContext)?.store;
  const snapshot = useSyncExternalStore(
    store?.subscribe ?? noRegionStore.subscribe,
    store?.get ?? (() => null),
  );
  return snapshot?.today ?? clock.today;
}

export function useToasts(): ToastQueue {
  return useRuntime().toasts;
}

export function useUnsavedWork(): UnsavedWork {
  return useRuntime().unsavedWork;
}

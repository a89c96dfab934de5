// A workspace runtime over an in-memory vault for component tests: the real backend,
// dispatcher and operations, a fixed clock, and the saved contents kept for inspection.
import type { ReactNode } from "react";
import { makeClock } from "../../dates/clock";
import { registerOperations } from "../../register-ops";
import { seedVault } from "../../store/records/seed";
import { deepFreeze, frozenState } from "../../store/test-support";
import type { JournalEntry, VaultContent } from "../../store/types";
import { OverlayProvider } from "../../ui/overlays";
import type { VaultAccess } from "../../vault/vault-store";
import { RuntimeProvider } from "../state/runtime-context";
import { createWorkspaceRuntime, type WorkspaceRuntime } from "../state/runtime";
import type { AppOpArgs, AppOpName } from "../state/op-args";
import { SCREEN_SHOWS_FAILURE } from "../state/failures";
import { WorkspaceServicesProvider, type WorkspaceServices } from "../state/workspace-services";

export const TEST_NOW = Date.UTC(2026, 9, 3, 8, 0, 0);

function soloAccess(): VaultAccess {
  return {
    enabled: () => false,
    run: (task) => task(),
    load: async () => undefined,
    changed: () => undefined,
  };
}

export interface TestRuntime {
  runtime: WorkspaceRuntime;
  saved: VaultContent[];
  services: WorkspaceServices & { routes: string[] };
  /** Makes the next save fail with this message. */
  failNextSave(message: string): void;
  wrap(children: ReactNode): ReactNode;
}

export interface TestRuntimeOptions {
  /** The clock reads 09:00 UTC on this day instead of TEST_NOW. */
  day?: string;
}

function morningOf(day: string): number {
  const [y, m, d] = day.split("-").map(Number) as [number, number, number];
  return Date.UTC(y, m - 1, d, 9, 0, 0);
}

export async function testRuntime(
  content: VaultContent = seedVault(),
  options: TestRuntimeOptions = {},
): Promise<TestRuntime> {
  registerOperations();
  const now = options.day ? morningOf(options.day) : TEST_NOW;
  const saved: VaultContent[] = [];
  let failure: string | null = null;
  const routes: string[] = [];
  const runtime = createWorkspaceRuntime({
    vault: {
      content,
      access: soloAccess(),
      save: async (next) => {
        await Promise.resolve();
        if (failure !== null) {
          const message = failure;
          failure = null;
          throw new Error(message);
        }
        saved.push(deepFreeze(next));
      },
    },
    clock: makeClock(() => now),
    navigate: (route) => routes.push(route),
  });
  // Every state and saved document deeply frozen: an in-place edit of a record fails the test.
  runtime.store.subscribe(() => void frozenState(runtime.store.get().state));
  await runtime.start();
  frozenState(runtime.store.get().state);
  const services = {
    routes,
    openComposer: () => Promise.resolve(),
    flush: () => runtime.unsavedWork.saveAll(),
    navigate: (route: string) => routes.push(route),
  };
  return {
    runtime,
    saved,
    services,
    failNextSave: (message) => {
      failure = message;
    },
    wrap: (children) => (
      <RuntimeProvider runtime={runtime}>
        <WorkspaceServicesProvider services={services}>
          <OverlayProvider>{children}</OverlayProvider>
        </WorkspaceServicesProvider>
      </RuntimeProvider>
    ),
  };
}

/** Runs an operation as a screen does, for a test's fixture: a failure rejects. */
export async function runOp<K extends AppOpName>(
  runtime: WorkspaceRuntime,
  name: K,
  args: AppOpArgs[K],
): Promise<JournalEntry> {
  const done = await runtime.dispatcher.dispatch(name, args, SCREEN_SHOWS_FAILURE);
  if (!done.ok) throw done.error;
  return done.entry;
}

import { useMemo } from "react";
import { RuntimeProvider } from "../state/runtime-context";
import type { WorkspaceRuntime } from "../state/runtime";
import { WorkspaceServicesProvider, type WorkspaceServices } from "../state/workspace-services";
import { MoneyRoutes } from "../routing/MoneyRoutes";
import { useHashRoute } from "../routing/use-hash-route";

/**
 * The money routes inside the interim frame, until the workspace host with its panes
 * and composer exists: navigation is the window's hash, the flush saves unsaved work
 * and waits for running edits.
 */
export function FrameMoneyArea({ runtime }: { runtime: WorkspaceRuntime }) {
  const hash = useHashRoute();
  const services = useMemo<WorkspaceServices>(
    () => ({
      openComposer: () => Promise.reject(new Error("New entries open here soon.")),
      flush: async () => {
        await runtime.unsavedWork.saveAll();
        await runtime.backend.idle();
      },
      navigate: (route) => {
        window.location.hash = route;
      },
    }),
    [runtime],
  );
  return (
    <RuntimeProvider runtime={runtime}>
      <WorkspaceServicesProvider services={services}>
        <MoneyRoutes hash={hash} />
      </WorkspaceServicesProvider>
    </RuntimeProvider>
  );
}

// What the workspace host hands to the screens inside it: the composer opener, the
// flush before leaving, and navigation. Screens read them with `useWorkspaceServices()`;
// tests and the interim frame pass their own.
//
//   const { openComposer, flush, navigate } = useWorkspaceServices();
//   await openComposer({ entryType: "Expense", month, currency, folderId });
import { createContext, useContext, type ReactNode } from "react";
import type { Currency } from "../../money/amounts";
import type { EntryType } from "../../money/money-details";

export interface ComposerStart {
  entryType: EntryType;
  /** "YYYY-MM": the page's month, which the new entry's date follows. */
  month: string;
  currency: Currency;
  folderId?: string;
}

export interface WorkspaceServices {
  /** Opens (or focuses) the new-transaction composer; rejects with the reason it cannot. */
  openComposer(start: ComposerStart): Promise<void>;
  /** Saves every screen's unsaved work and waits for running edits; rejects with the first failure. */
  flush(): Promise<void>;
  /** Goes to a hash route ("#/notes/{slug}", "#/notes?library=all&view=expenses"). */
  navigate(route: string): void;
}

const WorkspaceServicesContext = createContext<WorkspaceServices | null>(null);

export function WorkspaceServicesProvider({
  services,
  children,
}: {
  services: WorkspaceServices;
  children: ReactNode;
}) {
  return <WorkspaceServicesContext.Provider value={services}>{children}</WorkspaceServicesContext.Provider>;
}

export function useWorkspaceServices(): WorkspaceServices {
  const services = useContext(WorkspaceServicesContext);
  if (!services) throw new Error("The workspace services are missing");
  return services;
}

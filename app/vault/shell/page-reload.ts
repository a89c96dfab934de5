// The lock's page reload, at the edge: the address loses the workspace's route (a record's
// slug is its description in lower case, and must not stay on the lock screen's address), and
// a notice for the reloaded page waits in this tab's session storage.

/** Session-storage key of the notice a reload carries. */
export const NOTICE_KEY = "vanta-money-notice";

export interface ReloadWindow {
  location: { pathname: string; search: string; reload(): void };
  history: { state: unknown; replaceState(state: unknown, unused: string, url: string): void };
  sessionStorage: Pick<Storage, "getItem" | "setItem" | "removeItem">;
}

export function reloadPage(win: ReloadWindow, notice?: string): void {
  if (notice) {
    try {
      win.sessionStorage.setItem(NOTICE_KEY, notice);
    } catch {
      // Without session storage the reloaded page simply shows no notice.
    }
  }
  win.history.replaceState(win.history.state, "", `${win.location.pathname}${win.location.search}`);
  win.location.reload();
}

/** The notice the last reload carried, removed as it is read. */
export function takeNotice(win: ReloadWindow): string | null {
  try {
    const notice = win.sessionStorage.getItem(NOTICE_KEY);
    if (notice !== null) win.sessionStorage.removeItem(NOTICE_KEY);
    return notice;
  } catch {
    return null;
  }
}

import { describe, expect, it, vi } from "vitest";
import { NOTICE_KEY, reloadPage, takeNotice, type ReloadWindow } from "./page-reload";

function fakeWindow(hash: string, search = "?vanta-session=0b7e") {
  const stored = new Map<string, string>();
  const address = { value: `/index.html${search}${hash}` };
  const win: ReloadWindow = {
    location: { pathname: "/index.html", search, reload: vi.fn() },
    history: {
      state: { kept: true },
      replaceState: (_state, _unused, url) => void (address.value = url),
    },
    sessionStorage: {
      getItem: (key) => stored.get(key) ?? null,
      setItem: (key, value) => void stored.set(key, value),
      removeItem: (key) => void stored.delete(key),
    },
  };
  return { win, address, stored };
}

describe("the lock's reload", () => {
  it.each([
    ["a transaction's page", "#/notes/weekly-shop-at-the-market"],
    ["a money view with filters", "#/notes?view=expenses&category=Health"],
    ["no route", ""],
  ])("reloads from %s to an address without the route, keeping the query", (_n, hash) => {
    const f = fakeWindow(hash);
    reloadPage(f.win);
    expect(f.address.value).toBe("/index.html?vanta-session=0b7e");
    expect(f.win.location.reload).toHaveBeenCalledOnce();
    expect(f.stored.size).toBe(0);
  });

  it("carries a notice to the reloaded page, which reads it once", () => {
    const f = fakeWindow("#/notes/rent");
    reloadPage(f.win, "Backup restored. Unlock with its passphrase.");
    expect(f.stored.get(NOTICE_KEY)).toBe("Backup restored. Unlock with its passphrase.");
    expect(takeNotice(f.win)).toBe("Backup restored. Unlock with its passphrase.");
    expect(takeNotice(f.win)).toBeNull();
  });

  it("still reloads when session storage refuses", () => {
    const f = fakeWindow("#/notes/rent");
    f.win.sessionStorage.setItem = () => {
      throw new Error("QuotaExceededError");
    };
    f.win.sessionStorage.getItem = () => {
      throw new Error("SecurityError");
    };
    reloadPage(f.win, "Backup restored. Unlock with its passphrase.");
    expect(f.win.location.reload).toHaveBeenCalledOnce();
    expect(takeNotice(f.win)).toBeNull();
  });
});

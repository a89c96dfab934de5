// Note windows through the shell: one window opens others over the hand-over channel,
// they share a window session, and a lock in one runs the collective save round.
import { beforeEach, describe, expect, it, vi } from "vitest";
import { memoryStorage, type MemoryStorage } from "../vault-memory";
import { FakeBus, FakeClock, fakePlatform } from "../test-support";
import { ShellController } from "./shell-controller";
import { testShellEnv } from "./test-support";
import type { WorkspaceController } from "./shell-types";

let bus: FakeBus;
let clock: FakeClock;
let storage: MemoryStorage;

/** Admits one task at a time per name, like the platform's exclusive Web Locks. */
function fakeLocks(): LockManager {
  const queue = new Map<string, Promise<unknown>>();
  return {
    request: (name: string, _opts: unknown, cb: () => Promise<unknown>) => {
      const run = (queue.get(name) ?? Promise.resolve()).then(cb, cb);
      queue.set(
        name,
        run.catch(() => undefined),
      );
      return run;
    },
  } as unknown as LockManager;
}

function workspace(overrides: Partial<WorkspaceController> = {}): WorkspaceController {
  return {
    showSettings: vi.fn(),
    closeSettings: vi.fn(),
    refresh: vi.fn(async () => undefined),
    whenReady: vi.fn(async () => undefined),
    flush: vi.fn(async () => undefined),
    ...overrides,
  };
}

interface Win {
  shell: ShellController;
  urls: string[];
  reload: ReturnType<typeof vi.fn>;
  ws: WorkspaceController;
  started: Promise<void>;
}

const windows: Win[] = [];

function openShell(url: string, ws = workspace()): Win {
  const urls: string[] = [];
  const reload = vi.fn();
  const shell = new ShellController(
    testShellEnv(storage, {
      url,
      locks: fakeLocks(),
      sessionPlatform: fakePlatform(bus, clock),
      replaceUrl: (u) => void urls.push(u),
      reload,
      // The new window starts as soon as it is asked for, with the token in its address.
      openWindow: async (token) => {
        windows.push(openShell(`http://localhost/index.html?vanta-window=${token}`));
      },
    }),
  );
  shell.attachWorkspace(ws);
  return { shell, urls, reload, ws, started: shell.start() };
}

/** Lets channel messages and the crypto of the windows run until `done` settles. */
async function settle<T>(done: Promise<T>): Promise<T> {
  let finished = false;
  const watched = done.finally(() => void (finished = true));
  watched.catch(() => undefined);
  for (let i = 0; i < 200 && !finished; i++) await bus.flush();
  return watched;
}

const param = (url: string | undefined, name: string) => (url ? new URL(url).searchParams.get(name) : null);

beforeEach(() => {
  bus = new FakeBus();
  clock = new FakeClock();
  storage = memoryStorage();
  windows.length = 0;
});

describe("note windows", () => {
  it("the first opening creates the session and names it in the address; the second reuses it", async () => {
    const main = openShell("http://localhost/index.html");
    await main.started;
    expect(main.shell.getState()).toMatchObject({ unlocked: true, protected: false });

    await settle(main.shell.openWindow("note:first"));
    const session = main.shell.windowSession!;
    expect(param(main.urls.at(-1), "vanta-session")).toBe(session.id);
    const first = windows[0]!;
    await settle(first.started);
    expect(first.shell.getState()).toMatchObject({
      unlocked: true,
      protected: false,
      openingNoteWindow: false,
      loading: false,
    });
    expect(first.shell.getState().vault?.initialNote).toBe("note:first");
    const firstUrl = first.urls.at(-1);
    expect(param(firstUrl, "vanta-window")).toBeNull();
    expect(param(firstUrl, "vanta-note")).toBe("note:first");
    expect(param(firstUrl, "vanta-session")).toBe(session.id);
    expect(session.peers.has(first.shell.windowSession!.client)).toBe(true);
    expect(first.shell.windowSession!.peers.has(session.client)).toBe(true);

    await settle(main.shell.openWindow("note:second"));
    expect(main.shell.windowSession).toBe(session);
    const second = windows[1]!;
    await settle(second.started);
    expect(second.shell.windowSession!.id).toBe(session.id);
    expect(session.peers.has(second.shell.windowSession!.client)).toBe(true);
    // The hand-over channels are closed once each opening finished.
    expect(bus.openChannels().filter((n) => n.startsWith("vanta-money-window-"))).toEqual([]);
  });

  it("refuses to open a note window while protection is being turned on", async () => {
    let saved = () => undefined as void;
    const gate = new Promise<void>((resolve) => void (saved = resolve));
    const main = openShell("http://localhost/index.html");
    await main.started;
    const turning = main.shell.setProtection(true);
    await vi.waitFor(() => expect(main.shell.getState().prompt).not.toBeNull());
    // The re-key waits on this window's save; meanwhile a note window is asked for.
    main.ws.flush = vi.fn(() => gate);
    main.shell.answerPrompt("a brand new passphrase");
    await vi.waitFor(() => expect(main.shell.getState().busy).toBe(true));
    const opening = main.shell.openWindow("note:x");
    saved();
    await expect(opening).rejects.toThrow("Unlock the vault before opening a note window");
    main.ws.flush = vi.fn(async () => undefined);
    await settle(turning);
    expect(main.reload).toHaveBeenCalledOnce();
    expect(windows).toHaveLength(0);
  });

  it("refuses to open a note window while locked or while the lock curtain is up", async () => {
    const main = openShell(
      "http://localhost/index.html",
      workspace({ flush: vi.fn(async () => Promise.reject(new Error("Draft is stuck."))) }),
    );
    await main.started;
    await main.shell.lock();
    expect(main.shell.getState()).toMatchObject({ curtain: true, curtainMessage: "Draft is stuck." });
    main.ws.flush = vi.fn(async () => undefined);
    await expect(main.shell.openWindow("note:x")).rejects.toThrow(
      "Unlock the vault before opening a note window",
    );
    main.shell.returnToDraft();
    main.shell.vaultStore!.drop();
    await expect(main.shell.openWindow("note:x")).rejects.toThrow(
      "Unlock the vault before opening a note window",
    );
    expect(windows).toHaveLength(0);
  });

  it("a lock saves every window first, then all of them reload", async () => {
    const main = openShell("http://localhost/index.html");
    await main.started;
    await settle(main.shell.openWindow("note:a"));
    const note = windows[0]!;
    await settle(note.started);

    await settle(main.shell.lock());
    await bus.flush();
    expect(note.ws.flush).toHaveBeenCalled();
    expect(main.ws.flush).toHaveBeenCalled();
    expect(main.reload).toHaveBeenCalledOnce();
    expect(note.reload).toHaveBeenCalledOnce();
  });

  it("a window whose draft cannot be saved stops the lock; both show its message on their curtains", async () => {
    const main = openShell("http://localhost/index.html");
    await main.started;
    await settle(main.shell.openWindow("note:a"));
    const note = windows[0]!;
    await settle(note.started);
    note.ws.flush = vi.fn(async () => Promise.reject(new Error("Finish the CSV review first.")));

    await settle(main.shell.lock());
    await bus.flush();
    expect(main.reload).not.toHaveBeenCalled();
    expect(note.reload).not.toHaveBeenCalled();
    expect(main.shell.getState()).toMatchObject({
      unlocked: true,
      curtain: true,
      curtainMessage: "Finish the CSV review first.",
    });
    expect(note.shell.getState()).toMatchObject({
      unlocked: true,
      curtain: true,
      curtainMessage: "Finish the CSV review first.",
    });
    expect(main.shell.vaultStore!.key).not.toBeNull();
    expect(note.shell.vaultStore!.key).not.toBeNull();
  });

  it("turning protection on stops when another window cannot save; that window is told to return to its draft", async () => {
    const main = openShell("http://localhost/index.html");
    await main.started;
    await settle(main.shell.openWindow("note:a"));
    const note = windows[0]!;
    await settle(note.started);
    note.ws.flush = vi.fn(async () => Promise.reject(new Error("Finish the CSV review first.")));
    const before = storage.current;

    const turning = main.shell.setProtection(true);
    await vi.waitFor(() => expect(main.shell.getState().prompt).not.toBeNull());
    main.shell.answerPrompt("a brand new passphrase");
    await expect(settle(turning)).rejects.toThrow("Finish the CSV review first.");
    await bus.flush();
    expect(storage.current).toBe(before);
    expect(storage.deviceAccess).not.toBeNull();
    expect(main.shell.getState()).toMatchObject({
      unlocked: true,
      protected: false,
      busy: false,
      curtain: false,
    });
    expect(note.shell.getState()).toMatchObject({
      curtain: true,
      curtainMessage: "Password protection could not be changed. Return to your draft.",
    });
    expect(main.reload).not.toHaveBeenCalled();
    expect(note.reload).not.toHaveBeenCalled();
  });
});

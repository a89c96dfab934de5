import { beforeEach, describe, expect, it, vi } from "vitest";
import { WindowSession, isId, type SessionOptions } from "./session";
import { FakeBus, FakeClock, fakePlatform, fakeUuid } from "./test-support";

let bus: FakeBus;
let clock: FakeClock;
const sessionId = "11111111-2222-4333-8444-555555555555";

function options(overrides: Partial<SessionOptions> = {}): SessionOptions & { calls: string[] } {
  const calls: string[] = [];
  return {
    calls,
    refresh: () => calls.push("refresh"),
    prepare: () => calls.push("prepare"),
    locked: () => calls.push("locked"),
    aborted: (text) => calls.push(`aborted:${text}`),
    ...overrides,
  };
}

function member(opts = options()) {
  return new WindowSession(sessionId, opts, fakePlatform(bus, clock));
}

beforeEach(() => {
  bus = new FakeBus();
  clock = new FakeClock();
});

describe("ids", () => {
  it.each([
    ["11111111-2222-4333-8444-555555555555", true],
    ["11111111-2222-4333-8444-55555555555A", false],
    ["11111111222243338444555555555555", false],
    [" 11111111-2222-4333-8444-555555555555", false],
    [42, false],
  ])("%s is an id: %s", (value, ok) => expect(isId(value)).toBe(ok));

  it("refuses a session id that is not a lower-case UUID", () => {
    expect(() => new WindowSession("ABC", options(), fakePlatform(bus, clock))).toThrow(
      "Invalid window session",
    );
  });
});

describe("membership", () => {
  it("greets on creation, answers a hello, and learns peers from their messages", async () => {
    const a = member();
    const b = member();
    await bus.flush();
    expect(a.members()).toEqual([a.client, b.client]);
    expect(b.members()).toEqual([b.client, a.client]);
    clock.advance(1_000);
    expect(bus.sent("heartbeat").length).toBeGreaterThanOrEqual(3);
  });

  it("ignores echoes, foreign shapes and senders that are not ids", async () => {
    const opts = options();
    const a = member(opts);
    a.receive({ type: "changed", client: a.client });
    a.receive({ type: "changed", client: "someone" });
    a.receive("changed");
    a.receive(null);
    await bus.flush();
    expect(opts.calls).toEqual([]);
    expect(a.members()).toEqual([a.client]);
  });

  it("forgets a peer at once on bye and drops a silent one from rounds after six seconds", async () => {
    const a = member();
    const b = member();
    const c = member();
    await bus.flush();
    b.dispose();
    await bus.flush();
    expect(a.livePeers()).toEqual([c.client]);
    // c stops talking without a bye (its timer no longer runs).
    c.closed = true;
    clock.advance(6_001);
    // a's own heartbeats keep going; c's last one was 6 s ago.
    expect(a.livePeers()).toEqual([]);
    expect(a.members()).toContain(c.client);
    await expect(a.flushPeers()).resolves.toBeUndefined();
  });
});

describe("save round", () => {
  it("succeeds at once without live peers", async () => {
    await expect(member().flushPeers()).resolves.toBeUndefined();
    expect(bus.sent("prepare")).toEqual([]);
  });

  it("waits for every live peer to save", async () => {
    const a = member();
    const bOpts = options();
    let release!: () => void;
    const cOpts = options({ prepare: () => new Promise<void>((r) => (release = r)) });
    member(bOpts);
    member(cOpts);
    await bus.flush();
    let done = false;
    const round = a.flushPeers().then(() => (done = true));
    await bus.flush();
    expect(bOpts.calls).toEqual(["prepare"]);
    expect(done).toBe(false);
    release();
    await bus.flush();
    await round;
    expect(done).toBe(true);
  });

  it.each([
    ["with the peer's message", "Could not save the memo", "Could not save the memo"],
    ["without a message", "", "Another window could not save its draft"],
  ])("fails at the first refusal %s", async (_name, text, expected) => {
    const a = member();
    member(options({ prepare: () => Promise.reject(new Error(text)) }));
    await bus.flush();
    const round = a.flushPeers();
    const seen = round.catch((e: Error) => e.message);
    await bus.flush();
    expect(await seen).toBe(expected);
  });

  it("fails when a live peer stays silent for ten seconds", async () => {
    const a = member();
    const b = member(options({ prepare: () => new Promise(() => undefined) }));
    await bus.flush();
    const seen = a.flushPeers().catch((e: Error) => e.message);
    await bus.flush();
    expect(b.preparation).not.toBeNull();
    clock.advance(10_000);
    expect(await seen).toBe("A note window did not respond. Return to your draft and try again.");
  });

  it("does not wait for a peer that joined after the round started", async () => {
    const a = member();
    const bOpts = options();
    member(bOpts);
    await bus.flush();
    const round = a.flushPeers();
    member(options({ prepare: () => new Promise(() => undefined) }));
    await bus.flush();
    await expect(round).resolves.toBeUndefined();
  });

  it("fails a running round when the session is disposed", async () => {
    const a = member();
    member(options({ prepare: () => new Promise(() => undefined) }));
    await bus.flush();
    const seen = a.flushPeers().catch((e: Error) => e.message);
    await bus.flush();
    a.dispose();
    expect(await seen).toBe("Window session closed");
    expect(bus.sent("bye")).toHaveLength(1);
    a.dispose();
    expect(bus.sent("bye")).toHaveLength(1);
  });
});

describe("collective lock and abort", () => {
  it("locks only after its own preparation settled, even when it failed", async () => {
    const a = member();
    let fail!: (e: Error) => void;
    const bOpts = options({ prepare: () => new Promise<void>((_r, j) => (fail = j)) });
    member(bOpts);
    await bus.flush();
    const seen = a.flushPeers().catch((e: Error) => e.message);
    await bus.flush();
    a.lock();
    await bus.flush();
    expect(bOpts.calls).toEqual([]);
    fail(new Error("Draft is too long"));
    await bus.flush();
    expect(await seen).toBe("Draft is too long");
    expect(bOpts.calls).toEqual(["locked"]);
  });

  it.each([
    ["Import could not complete. Return to your draft.", "Import could not complete. Return to your draft."],
    ["", "Another window could not save. Return to your draft."],
  ])("passes the abort text %j on", async (text, expected) => {
    const a = member();
    const bOpts = options();
    member(bOpts);
    await bus.flush();
    a.abort(text);
    await bus.flush();
    expect(bOpts.calls).toEqual([`aborted:${expected}`]);
  });

  it("tells peers about writes, and a failing refresh is ignored", async () => {
    const a = member();
    const refresh = vi.fn(() => Promise.reject(new Error("gone")));
    member(options({ refresh }));
    await bus.flush();
    a.changed();
    await bus.flush();
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  it("ignores a prepare without a valid request id", async () => {
    const bOpts = options();
    const b = member(bOpts);
    b.receive({ type: "prepare", client: fakeUuid(), request: "x" });
    await bus.flush();
    expect(bOpts.calls).toEqual([]);
  });
});

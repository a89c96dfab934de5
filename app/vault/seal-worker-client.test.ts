import { describe, expect, it } from "vitest";
import { sealingWorker, type WorkerLike } from "./seal-worker-client";
import { PieceReader } from "./content-pieces";
import type { SealMessage } from "./seal-worker-core";
import type { SealRequest, SealResult } from "./vault-db";

const request = (text: string): SealRequest => ({
  content: { recs: [{ id: text }] },
  key: {} as CryptoKey,
  salt: "s",
  app: "money",
  expected: null,
  legacyCopy: null,
});

class FakeWorker implements WorkerLike {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  posted: { id: number; request: SealMessage["request"] }[] = [];
  moved: Transferable[] = [];
  terminated = false;
  refusePost = false;
  postMessage(message: unknown, transfer: Transferable[]): void {
    if (this.refusePost) throw new DOMException("cannot clone", "DataCloneError");
    this.posted.push(message as { id: number; request: SealMessage["request"] });
    this.moved.push(...transfer);
  }
  terminate(): void {
    this.terminated = true;
  }
  say(data: unknown): void {
    this.onmessage?.({ data } as MessageEvent);
  }
  fail(): void {
    this.onerror?.({} as ErrorEvent);
  }
}

function setup(start?: () => WorkerLike) {
  const worker = new FakeWorker();
  const local: string[] = [];
  const seal = sealingWorker({
    kind: "money",
    start: start ?? (() => worker),
    fallback: async (r): Promise<SealResult> => {
      local.push(JSON.stringify(r.content));
      return { sealed: `local ${JSON.stringify(r.content)}`, version: "local" };
    },
  });
  return { worker, local, seal };
}

describe("the sealing worker's page side", () => {
  it("posts the content as pieces, resolves with the worker's answer and reports its failures as they are", async () => {
    const { worker, seal, local } = setup();
    const first = seal(request("a€"));
    const pieces = worker.posted[0]!.request.pieces;
    expect(new PieceReader().read(pieces)).toBe(JSON.stringify(request("a€").content));
    expect(worker.moved).toHaveLength(1);
    worker.say({ ready: true });
    worker.say({ id: worker.posted[0]!.id, ok: true, version: "V" });
    await expect(first).resolves.toEqual({ sealed: null, version: "V" });
    const second = seal(request("b"));
    worker.say({ id: worker.posted[1]!.id, ok: false, message: "Another window changed", notStarted: false });
    await expect(second).rejects.toThrow("Another window changed");
    expect(local).toEqual([]);
  });

  const noFault = () => undefined;
  it.each([
    ["the worker cannot be made", true, noFault, noFault],
    ["the worker's script fails before it ran", false, noFault, (w: FakeWorker) => w.fail()],
    ["the key cannot be posted", false, (w: FakeWorker) => (w.refusePost = true), noFault],
    [
      "the worker cannot open the database",
      false,
      noFault,
      (w: FakeWorker) => w.say({ id: w.posted[0]!.id, ok: false, message: "x", notStarted: true }),
    ],
  ])("seals in the page when %s", async (_name, cannotStart, before, after) => {
    const worker = new FakeWorker();
    const { seal, local } = setup(() => {
      if (cannotStart) throw new Error("no workers here");
      return worker;
    });
    before(worker);
    const out = seal(request("a"));
    after(worker);
    await expect(out).resolves.toEqual({
      sealed: `local ${JSON.stringify(request("a").content)}`,
      version: "local",
    });
    expect(local).toEqual([JSON.stringify(request("a").content)]);
  });

  it("fails the pending save when a started worker dies, and seals later ones in the page", async () => {
    const { worker, seal, local } = setup();
    const pending = seal(request("a"));
    worker.say({ ready: true });
    worker.fail();
    await expect(pending).rejects.toThrow("Save failed. Check free space and export a backup.");
    expect(worker.terminated).toBe(true);
    await expect(seal(request("b"))).resolves.toEqual({
      sealed: `local ${JSON.stringify(request("b").content)}`,
      version: "local",
    });
    expect(local).toEqual([JSON.stringify(request("b").content)]);
  });

  it("primes the worker in slices while idle, and stops when told", async () => {
    const worker = new FakeWorker();
    const queued: (() => void)[] = [];
    let clock = 0;
    const seal = sealingWorker({
      kind: "money",
      start: () => worker,
      fallback: () => Promise.reject(new Error("not here")),
      schedule: (run) => queued.push(run),
      // Every entry's text costs 5 ms, so a slice takes two.
      now: () => (clock += 2.5),
    });
    const recs = Array.from({ length: 200 }, (_, i) => ({ id: `r${i}` }));
    const stop = seal.prime({ recs });
    while (queued.length > 0 && worker.posted.length < 2) queued.shift()!();
    const held = worker.posted as unknown as { hold: [number, string][] }[];
    expect(held.length).toBe(2);
    expect(held[0]!.hold.length).toBeLessThan(recs.length);
    stop();
    while (queued.length > 0) queued.shift()!();
    expect(worker.posted).toHaveLength(2);
    // The save then posts only the entries the worker was not sent.
    void seal({ ...request("x"), content: { recs } });
    const sent = worker.posted[2]!.request.pieces.added.length;
    expect(sent).toBe(recs.length - held[0]!.hold.length - held[1]!.hold.length);
  });
});

import { beforeEach, describe, expect, it } from "vitest";
import { seedVault } from "../store/records/seed";
import {
  acceptableBootstrap,
  connectHandover,
  handOver,
  receiveNoteWindow,
  type Bootstrap,
} from "./handover";
import { FakeBus, FakeClock, fakePlatform } from "./test-support";
import { memoryStorage } from "./vault-memory";
import { VaultStore } from "./vault-store";

const COHORT = "11111111-2222-4333-8444-555555555555";
const TOKEN = "99999999-2222-4333-8444-555555555555";

let bus: FakeBus;
let clock: FakeClock;
beforeEach(() => {
  bus = new FakeBus();
  clock = new FakeClock();
});

async function key(extractable = false, name = "AES-GCM"): Promise<CryptoKey> {
  return crypto.subtle.generateKey({ name, length: 256 } as AesKeyGenParams, extractable, [
    "encrypt",
    "decrypt",
  ]) as Promise<CryptoKey>;
}

describe("bootstrap", () => {
  it.each<[string, () => Promise<unknown>, boolean]>([
    ["a non-extractable AES-GCM key", async () => ({ cohort: COHORT, key: await key() }), true],
    ["an extractable key", async () => ({ cohort: COHORT, key: await key(true) }), false],
    ["an AES-CBC key", async () => ({ cohort: COHORT, key: await key(false, "AES-CBC") }), false],
    ["raw key bytes", async () => ({ cohort: COHORT, key: new Uint8Array(32) }), false],
    ["a cohort that is not an id", async () => ({ cohort: "x", key: await key() }), false],
  ])("accepts %s: %s", async (_name, make, ok) => {
    expect(acceptableBootstrap(await make())).toBe(ok);
  });
});

describe("opener side", () => {
  it("welcomes the first hello only and resolves with the new window's client", async () => {
    const bootstrap = {
      cohort: COHORT,
      key: "k",
      salt: "s",
      note: "note:a",
      members: [COHORT],
    } as unknown as Bootstrap;
    let token = "";
    const opening = handOver(bootstrap, {
      hasLocks: true,
      platform: fakePlatform(bus, clock),
      openWindow: async (t) => void (token = t),
    });
    await bus.flush();
    const link = connectHandover(token, { platform: fakePlatform(bus, clock), isKey: (k) => k === "k" });
    const other = bus.open(`vanta-money-window-${token}`);
    other.postMessage({ type: "hello" });
    await bus.flush();
    const received = await link.bootstrap;
    expect(received.note).toBe("note:a");
    expect(bus.sent("welcome")).toHaveLength(1);
    link.ready(COHORT);
    await bus.flush();
    await expect(opening).resolves.toBe(COHORT);
    link.close();
  });

  it("fails at once when the host refuses the window, and closes its channel", async () => {
    const opening = handOver({} as Bootstrap, {
      hasLocks: true,
      platform: fakePlatform(bus, clock),
      openWindow: async () => {
        throw new Error("Up to eight note windows can be open at once");
      },
    });
    await expect(opening).rejects.toThrow("Up to eight note windows can be open at once");
    expect(bus.openChannels()).toEqual([]);
  });

  it("fails without Web Locks, and after 15 seconds without ready", async () => {
    await expect(handOver({} as Bootstrap, { hasLocks: false })).rejects.toThrow(
      "This system cannot coordinate note windows.",
    );
    const opening = handOver({} as Bootstrap, {
      hasLocks: true,
      platform: fakePlatform(bus, clock),
      openWindow: async () => undefined,
    });
    const seen = opening.catch((e: Error) => e.message);
    await bus.flush();
    clock.advance(15_000);
    expect(await seen).toBe("The new window did not finish opening. Your tab is still here.");
  });

  it("tells both sides when the key cannot be posted", async () => {
    let token = "";
    // A function cannot be cloned: posting the welcome throws like an uncloneable key would.
    const bootstrap = { cohort: COHORT, key: () => undefined } as unknown as Bootstrap;
    const opening = handOver(bootstrap, {
      hasLocks: true,
      platform: fakePlatform(bus, clock),
      openWindow: async (t) => void (token = t),
    });
    const seen = opening.catch((e: Error) => e.message);
    await bus.flush();
    const link = connectHandover(token, { platform: fakePlatform(bus, clock) });
    const failed = link.bootstrap.catch((e: Error) => e.message);
    await bus.flush();
    expect(await seen).toBe("This system cannot securely open another unlocked window.");
    expect(await failed).toBe("This system cannot securely share the unlocked vault.");
  });
});

describe("new window side", () => {
  it("refuses a token that is not an id", async () => {
    await expect(connectHandover("ABC").bootstrap).rejects.toThrow("Invalid note window");
  });

  it("ignores a welcome with an extractable key and gives up after 12 seconds", async () => {
    const link = connectHandover(TOKEN, { platform: fakePlatform(bus, clock) });
    const seen = link.bootstrap.catch((e: Error) => e.message);
    const opener = bus.open(`vanta-money-window-${TOKEN}`);
    opener.postMessage({ type: "welcome", bootstrap: { cohort: COHORT, key: await key(true) } });
    await bus.flush();
    clock.advance(12_000);
    expect(await seen).toBe("Could not connect to the original window. Close this window and try again.");
  });

  it("opens the stored vault with the received key, or fails and drops it", async () => {
    const storage = memoryStorage();
    const maker = new VaultStore({ storage, kind: "money", crypto: { iterations: 1000 }, locks: null });
    const made = await maker.create(null, seedVault());
    const run = async (isCurrent: () => boolean) => {
      const vault = new VaultStore({ storage, kind: "money", locks: null });
      const opener = bus.open(`vanta-money-window-${TOKEN}`);
      opener.onmessage = (event) => {
        if ((event.data as { type: string }).type === "hello") {
          opener.postMessage({
            type: "welcome",
            bootstrap: {
              cohort: COHORT,
              key: made.key,
              salt: made.salt,
              note: "note:x",
              members: [COHORT, "bad"],
            },
          });
        }
      };
      const accepted: unknown[] = [];
      const done = receiveNoteWindow({
        token: TOKEN,
        vault,
        isCurrent,
        platform: fakePlatform(bus, clock),
        accept: async (r) => {
          accepted.push(r);
          return "22222222-2222-4333-8444-555555555555";
        },
      });
      const settled = done.then(
        () => "ok",
        (e: Error) => e.message,
      );
      await bus.flush();
      const outcome = await settled;
      await bus.flush();
      opener.close();
      return { outcome, vault, accepted };
    };
    const good = await run(() => true);
    expect(good.outcome).toBe("ok");
    expect(good.vault.key).not.toBeNull();
    expect(good.accepted[0]).toMatchObject({
      note: "note:x",
      cohort: COHORT,
      members: [COHORT],
      protected: false,
    });
    expect(bus.sent("ready")).toEqual([{ type: "ready", client: "22222222-2222-4333-8444-555555555555" }]);
    const late = await run(() => false);
    expect(late.outcome).toBe("This window locked before it finished opening");
    expect(late.vault.key).toBeNull();
    storage.current = null;
    expect((await run(() => true)).outcome).toBe("The vault is no longer available");
  });
});

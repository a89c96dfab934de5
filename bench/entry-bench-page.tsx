// The entry benchmark's page module (bundled by bench/entry.bench.ts, run in Chromium):
// the composer over a generated vault opened through the real vault store. It measures
// the script work of one keystroke in the form, and the longest main-thread stretch while
// an entry is saved beside a JSON.stringify of the same vault content.
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { makeClock } from "../app/dates/clock";
import { registerOperations } from "../app/register-ops";
import type { VaultContent } from "../app/store/types";
import { serialiseEnvelope, parseEnvelope } from "../app/vault/envelope";
import { deriveVaultKey, newVaultKey, sealVault } from "../app/vault/vault-crypto";
import { indexedDbStorage, openVaultDb, readSealed, writeSealed } from "../app/vault/vault-db";
import { sealAndWrite } from "../app/vault/seal-text";
import { sealingWorker } from "../app/vault/seal-worker-client";
import { VaultStore } from "../app/vault/vault-store";
import { Composer } from "../app/workspace/entry/Composer";
import { RuntimeProvider } from "../app/workspace/state/runtime-context";
import { createWorkspaceRuntime } from "../app/workspace/state/runtime";
import { WorkspaceServicesProvider } from "../app/workspace/state/workspace-services";
import { generateVault } from "./vault-generator";

const PASSPHRASE = "a benchmark passphrase";
let sealedInPage = 0;

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

function typeInto(input: HTMLInputElement, value: string): number {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  const t0 = performance.now();
  flushSync(() => {
    setter.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
  return performance.now() - t0;
}

/** Longest gap between zero-delay timer turns while `work` runs: the longest main-thread task. */
async function longestStretch(work: () => Promise<void>): Promise<number> {
  let longest = 0;
  let running = true;
  let last = performance.now();
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (running) channel.port2.postMessage(null);
  };
  channel.port2.postMessage(null);
  await work();
  running = false;
  return longest;
}

/** A vault holds at most 20,000 records: the generated one leaves room for the two saved entries. */
const RECORD_LIMIT = 20_000;
const SAVES = 2;

export async function run(options: { records: number; keystrokes: number; workerUrl: string }) {
  registerOperations();
  const generated = generateVault({
    records: Math.min(options.records, RECORD_LIMIT - SAVES),
    seed: 1,
  }) as VaultContent;
  const db = await openVaultDb("money");
  const made = await newVaultKey(PASSPHRASE);
  const sealed = serialiseEnvelope(await sealVault(generated, made.key, made.salt, "money"));
  const before = await readSealed(db);
  await writeSealed(db, before, sealed);
  // Saves go through the sealing worker, as in the app.
  const storage = indexedDbStorage(db);
  let primed: () => void = () => undefined;
  const primedNow = new Promise<void>((resolve) => (primed = resolve));
  const sealing = sealingWorker({
    kind: "money",
    start: () => new Worker(options.workerUrl, { type: "module" }),
    fallback: (request) => {
      sealedInPage += 1;
      return sealAndWrite(storage, request);
    },
    onPrimed: () => primed(),
  });
  storage.sealAndWrite = sealing;
  storage.primeSeal = sealing.prime;
  const vault = new VaultStore({ storage, kind: "money" });
  const text = (await readSealed(db))!;
  const key = await deriveVaultKey(PASSPHRASE, parseEnvelope(text, "money").salt);
  const { content } = await vault.open(text, key);
  const runtime = createWorkspaceRuntime({
    vault: { content, save: vault.save, primeSave: vault.primeSave, access: vault.access },
    clock: makeClock(),
    navigate: () => undefined,
  });
  const opened = performance.now();
  await runtime.start();

  const host = document.createElement("div");
  document.body.append(host);
  const root = createRoot(host);
  let closed: () => void = () => undefined;
  const services = {
    openComposer: () => Promise.resolve(),
    flush: () => runtime.unsavedWork.saveAll(),
    navigate: () => undefined,
  };
  flushSync(() =>
    root.render(
      <RuntimeProvider runtime={runtime}>
        <WorkspaceServicesProvider services={services}>
          <Composer
            start={{ entryType: "Expense", month: runtime.clock.today.slice(0, 7), currency: "EUR" }}
            onClose={() => closed()}
          />
        </WorkspaceServicesProvider>
      </RuntimeProvider>,
    ),
  );
  const field = (label: string) => host.querySelector<HTMLInputElement>(`input[aria-label="${label}"]`)!;
  const amount = host.querySelector<HTMLInputElement>('input[inputmode="decimal"]')!;

  // Suggestion lists are built on the first render of a state; keystrokes reuse them.
  const amountTimes: number[] = [];
  const payeeTimes: number[] = [];
  const payees = ["Corner shop", "Market hall", "Pharmacy", "Landlord"];
  for (let i = 0; i < options.keystrokes; i++) {
    amountTimes.push(typeInto(amount, String(10 + (i % 90))));
    const payee = payees[i % payees.length]!;
    payeeTimes.push(typeInto(field("Payee"), payee.slice(0, 1 + (i % payee.length))));
  }
  const category = host.querySelector<HTMLInputElement>('input[placeholder="Choose or type a category"]')!;
  const fill = () => {
    typeInto(amount, "12.50");
    typeInto(category, "Groceries");
  };

  const stringifyTimes: number[] = [];
  for (let i = 0; i < 3; i++) {
    const t0 = performance.now();
    JSON.stringify(content);
    stringifyTimes.push(performance.now() - t0);
  }

  // A save ends when the composer reports it (status line or closing); a refused save shows
  // its error line instead, which ends the run rather than leaving it waiting.
  const settled = (done: () => boolean) =>
    new Promise<void>((resolve, reject) => {
      const watch = new MutationObserver(() => {
        const refused = host.querySelector('[role="alert"]')?.textContent ?? "";
        if (refused !== "") reject(new Error(`The benchmark's save was refused: ${refused}`));
        else if (done()) resolve();
        else return;
        watch.disconnect();
      });
      watch.observe(host, { subtree: true, childList: true, characterData: true });
      closed = () => {
        watch.disconnect();
        resolve();
      };
    });
  const buttonNamed = (name: string) =>
    [...host.querySelectorAll("button")].find((b) => b.textContent === name)!;

  // After an unlock the page sends the sealing worker every entry's text in idle slices,
  // so the first save, like later ones, hands it only the changed entries. A person's
  // first save comes after that; the benchmark waits for it too and says how long it took.
  await primedNow;
  const primedAfter = performance.now() - opened;
  fill();
  const first = await longestStretch(async () => {
    const done = settled(() => host.querySelector('[role="status"]')?.textContent === "Expense added.");
    buttonNamed("Save & add another").click();
    await done;
  });
  fill();
  const later = await longestStretch(async () => {
    const done = settled(() => false);
    buttonNamed("Add expense").click();
    await done;
  });
  const stored = runtime.store.get().state.recs.size;
  root.unmount();
  host.remove();
  runtime.close();
  db.close();
  return {
    records: generated.recs.length,
    keystroke: {
      amount: median(amountTimes),
      payee: median(payeeTimes),
      max: Math.max(...amountTimes, ...payeeTimes),
    },
    save: { first, later, stringify: Math.min(...stringifyTimes), stored, sealedInPage, primedAfter },
  };
}

(window as unknown as { entryBench: { run: typeof run } }).entryBench = { run };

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
import { VaultStore } from "../app/vault/vault-store";
import { Composer } from "../app/workspace/entry/Composer";
import { RuntimeProvider } from "../app/workspace/state/runtime-context";
import { createWorkspaceRuntime } from "../app/workspace/state/runtime";
import { WorkspaceServicesProvider } from "../app/workspace/state/workspace-services";
import { generateVault } from "./vault-generator";

const PASSPHRASE = "a benchmark passphrase";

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

export async function run(options: { records: number; keystrokes: number }) {
  registerOperations();
  const generated = generateVault({ records: options.records, seed: 1 }) as VaultContent;
  const db = await openVaultDb("money");
  const made = await newVaultKey(PASSPHRASE);
  const sealed = serialiseEnvelope(await sealVault(generated, made.key, made.salt, "money"));
  const before = await readSealed(db);
  await writeSealed(db, before, sealed);
  const vault = new VaultStore({ storage: indexedDbStorage(db), kind: "money" });
  const text = (await readSealed(db))!;
  const key = await deriveVaultKey(PASSPHRASE, parseEnvelope(text, "money").salt);
  const { content } = await vault.open(text, key);
  const runtime = createWorkspaceRuntime({
    vault: { content, save: vault.save, access: vault.access },
    clock: makeClock(),
    navigate: () => undefined,
  });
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
  typeInto(amount, "12.50");
  typeInto(
    host.querySelector<HTMLInputElement>('input[placeholder="Choose or type a category"]')!,
    "Groceries",
  );

  const stringifyTimes: number[] = [];
  for (let i = 0; i < 3; i++) {
    const t0 = performance.now();
    JSON.stringify(content);
    stringifyTimes.push(performance.now() - t0);
  }
  const saved = new Promise<void>((resolve) => {
    closed = resolve;
  });
  const button = [...host.querySelectorAll("button")].find((b) => b.textContent === "Add expense")!;
  const stretch = await longestStretch(async () => {
    button.click();
    await saved;
  });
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
    save: { longest: stretch, stringify: Math.min(...stringifyTimes) },
  };
}

(window as unknown as { entryBench: { run: typeof run } }).entryBench = { run };

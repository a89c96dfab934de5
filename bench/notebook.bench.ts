// Notebook and activity costs paid on every commit, on a notebook at its limits
// (32 MiB of attachments, 400 revisions near 4 MiB, 100 templates, 500 bookmarks)
// and a full 5,000-entry activity log. Each figure is the fastest of several runs,
// printed beside a baseline measured in the same run, as a ratio:
//   - checkNotebook vs JSON.stringify of the same notebook (sealing serialises it anyway);
//   - the notebook step of a memo edit (revision capture, trim, check) vs the same baseline;
//   - encodeBase64 of an 8 MiB file vs Node's Buffer base64;
//   - mergeActivity of one entry into 5,000 vs copying the log.
//
//   npx vitest run --config bench/notebook.vitest.config.ts
import { it } from "vitest";
import { encodeBase64 } from "../app/notes/base64";
import { checkNotebook } from "../app/notes/notebook-check";
import { notebookAtCommit } from "../app/notes/notebook-commit";
import type { Notebook } from "../app/notes/notebook";
import { mergeActivity } from "../app/store/activity/activity";
import { makeState } from "../app/store/records/state";
import type { ActivityEntry, VaultRecord } from "../app/store/types";

const RUNS = 7;
const MIB = 1024 * 1024;
const collect = (globalThis as { gc?: () => void }).gc ?? (() => {});

function fastest(run: () => void): number {
  let best = Infinity;
  for (let i = 0; i < RUNS; i++) {
    collect();
    const t0 = performance.now();
    run();
    best = Math.min(best, performance.now() - t0);
  }
  return best;
}

function bytes(size: number, seed: number): Uint8Array {
  const out = new Uint8Array(size);
  let x = seed;
  for (let i = 0; i < size; i++) {
    x = (x * 1103515245 + 12345) >>> 0;
    out[i] = x >>> 24;
  }
  return out;
}

function fullNotebook(): Notebook {
  const attachments = [1, 2, 3, 4].map((i) => ({
    id: `a${i}`,
    note: `note:n${i}`,
    name: `scan-${i}.pdf`,
    mime: "application/pdf",
    added: "2026-03-01T10:00:00",
    size: 8 * MIB,
    data: encodeBase64(bytes(8 * MIB, i)),
  }));
  const memo = "Groceries at the market, split with flatmates; receipt attached. ".repeat(160); // ~10 KB
  const history = Array.from({ length: 400 }, (_, i) => ({
    id: `tx${i}:0`,
    note: `note:n${i % 50}`,
    title: `Entry ${i}`,
    body: memo,
    at: "2026-01-01T10:00:00",
  }));
  const templates = Array.from({ length: 100 }, (_, i) => ({
    id: `t${i}`,
    name: `Mapping ${i}`,
    body: JSON.stringify({ kind: "orlo-csv-mapping-v1", columns: ["date", "amount", "payee"] }),
  }));
  const views = Array.from({ length: 100 }, (_, i) => ({
    id: `v${i}`,
    name: `View ${i}`,
    query: "rent",
    folder: "",
    pinned: false,
    sort: "updated" as const,
  }));
  // 50 groups in chains of 12 (the nesting limit), 450 note bookmarks spread over them.
  const bookmarks: NonNullable<Notebook["bookmarks"]> = Array.from({ length: 500 }, (_, i) =>
    i < 50
      ? {
          id: `g${i}`,
          parent: i % 12 === 0 ? null : `g${i - 1}`,
          label: `Group ${i}`,
          kind: "group" as const,
        }
      : { id: `b${i}`, parent: `g${i % 50}`, label: "", kind: "note" as const, target: `note:n${i % 50}` },
  );
  return { attachments, history, templates, views, bookmarks };
}

function fmt(ms: number): string {
  return `${ms.toFixed(2)} ms`;
}

it("notebook and activity figures", () => {
  const nb = fullNotebook();
  checkNotebook(nb);
  const lines: string[] = [];

  const stringify = fastest(() => void JSON.stringify(nb));
  const check = fastest(() => checkNotebook(nb));
  lines.push(
    `checkNotebook (32 MiB + 400 revisions)   ${fmt(check)}   baseline JSON.stringify ${fmt(stringify)}   ratio ${(check / stringify).toFixed(2)}`,
  );

  const rec = (id: string): VaultRecord => ({
    id,
    type: "item",
    slug: id.slice(5),
    title: "Entry",
    aliases: [],
    archived: null,
    created: "2026-01-01T00:00:00",
    createdBy: "manual",
    updated: "2026-01-01T00:00:00",
    updatedBy: "manual",
    body: { folder: "folder:notes-inbox" },
  });
  const state = makeState([rec("note:n1")], [["note:n1", "old memo"]], 1);
  const step = fastest(
    () =>
      void notebookAtCommit({
        stored: nb,
        call: { opId: "txbench", op: "body.set", args: {}, at: "2026-03-01T12:00:00" },
        before: state,
        after: state,
        changes: [{ kind: "body", id: "note:n1", before: "old memo", after: "new memo" }],
      }),
  );
  lines.push(
    `notebook step of a memo edit            ${fmt(step)}   baseline JSON.stringify ${fmt(stringify)}   ratio ${(step / stringify).toFixed(2)}`,
  );

  const file = bytes(8 * MIB, 9);
  const node = fastest(() => void Buffer.from(file).toString("base64"));
  const ours = fastest(() => void encodeBase64(file));
  lines.push(
    `encodeBase64 (8 MiB)                    ${fmt(ours)}   baseline Buffer base64 ${fmt(node)}   ratio ${(ours / node).toFixed(2)}`,
  );

  const log: ActivityEntry[] = Array.from({ length: 5000 }, (_, i) => ({
    verb: "edited",
    subject: `note:n${i % 300}`,
    text: "Edited Entry",
    tx: `tx${i}`,
    at: "2026-03-01T10:00:00",
    actor: "olin@mac",
  }));
  const fresh: ActivityEntry[] = [
    {
      verb: "created",
      subject: "note:x",
      text: "Created X",
      tx: "txnew",
      at: "2026-03-01T10:01:00",
      actor: "olin@mac",
    },
  ];
  const copy = fastest(() => void log.slice());
  const merge = fastest(() => void mergeActivity(log, fresh));
  lines.push(
    `mergeActivity (5,000 + 1)               ${fmt(merge)}   baseline log copy ${fmt(copy)}   ratio ${(merge / copy).toFixed(2)}`,
  );

  console.log(["", ...lines, ""].join("\n"));
});

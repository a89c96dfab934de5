// Deterministic generator of a large vault content document for benchmarks:
// the seed records, money notes with realistic money details (property
// `vanta-product-details`), memos on about half of them, a few folders and a
// notebook. The same options (and the same day) always give the same document.
//
//   import { generateVault } from "./vault-generator";
//   const content = generateVault({ records: 20_000, seed: 1 });
//   const fixed = generateVault({ records: 200, seed: 1, today: "2026-12-15" });
import { seedVault } from "../app/store/records/seed";
import { clock } from "../app/dates/clock";
import { addMonths } from "../app/dates/days";
import type { BodyPair, NotebookDoc, VaultContent, VaultRecord } from "../app/store/types";
import { EXPENSE_CATEGORIES as EXPENSE } from "../app/money/categories";
import { prng } from "./prng";

export interface GenerateOptions {
  /** Total number of records, seed records included (at most 20,000 for a valid vault). */
  records: number;
  seed: number;
  /**
   * The run's day (the page clock's by default). Transactions fall in the twelve months
   * ending with its month, so the screens' current month holds about a twelfth of them
   * whenever the benchmark runs.
   */
  today?: string;
}

/** "YYYY-MM" of the month `back` months before `today`'s month. */
export function generatedMonth(today: string, back: number): string {
  return addMonths(`${today.slice(0, 7)}-01`, -back).slice(0, 7);
}

const INCOME = ["Salary", "Freelance", "Business", "Gifts", "Interest", "Refunds", "Other"];
const PAYEES = [
  "Mercator",
  "Spar",
  "Hofer",
  "Petrol",
  "Lidl",
  "Telekom",
  "A1",
  "Elektro Ljubljana",
  "Uber",
  "Airbnb",
  "Dr. Novak",
  "Bolt",
  "IKEA",
  "Zara",
];
const ACCOUNTS = ["Checking", "Savings", "Cash", "Credit card", ""];
const TAGS = ["", "", "Essential", "Work", "Personal, Holiday", "Tax", "Recurring"];
const WORDS =
  "the a rent groceries weekly shopping with receipt attached split between flatmates paid by card cash refund later check statement monthly dinner train ticket to Maribor pharmacy".split(
    " ",
  );

const pad = (n: number, w = 2) => String(n).padStart(w, "0");

function uuid(rand: () => number): string {
  const hex = () => Math.floor(rand() * 16).toString(16);
  const part = (n: number) => Array.from({ length: n }, hex).join("");
  return `${part(8)}-${part(4)}-4${part(3)}-${"89ab"[Math.floor(rand() * 4)]}${part(3)}-${part(12)}`;
}

function sentence(rand: () => number, words: number): string {
  const out: string[] = [];
  for (let i = 0; i < words; i++) out.push(WORDS[Math.floor(rand() * WORDS.length)]!);
  const s = out.join(" ");
  return s.charAt(0).toUpperCase() + s.slice(1) + ".";
}

export function generateVault({ records, seed, today = clock.today }: GenerateOptions): VaultContent {
  const months = Array.from({ length: 12 }, (_, i) => generatedMonth(today, 11 - i));
  const rand = prng(seed);
  const pick = <T>(list: readonly T[]): T => list[Math.floor(rand() * list.length)]!;
  const base = seedVault();
  const folders: VaultRecord[] = ["Household", "Work", "Travel"].map((title, i) => ({
    id: `folder:gen-${i}`,
    type: "folder",
    slug: `gen-${i}`,
    title,
    aliases: [],
    archived: null,
    created: "2026-01-02T09:00:00",
    createdBy: "olin@mac",
    updated: "2026-01-02T09:00:00",
    updatedBy: "olin@mac",
    tree: "notes",
    parent: "folder:notes-inbox",
    dir: title.toLowerCase(),
    locked: false,
  }));
  const folderIds = ["folder:notes-inbox", ...folders.map((f) => f.id)];
  const recs: VaultRecord[] = [...base.recs, ...folders];
  const bodies: BodyPair[] = [];
  const count = Math.max(0, records - recs.length);
  for (let i = 0; i < count; i++) {
    const income = rand() < 0.15;
    const budget = !income && rand() < 0.03;
    const month = months[Math.floor(rand() * 12)]!;
    const day = `${month}-${pad(1 + Math.floor(rand() * 28))}`;
    const at = `${day}T${pad(8 + Math.floor(rand() * 12))}:${pad(Math.floor(rand() * 60))}:${pad(Math.floor(rand() * 60))}`;
    const cents = income ? 50_000 + Math.floor(rand() * 400_000) : 100 + Math.floor(rand() * 25_000);
    const amount = `${Math.floor(cents / 100)}.${pad(cents % 100)}`;
    const category = income ? pick(INCOME) : pick(EXPENSE);
    const payee = budget ? "" : pick(PAYEES);
    const details: Record<string, string> = {
      entryType: income ? "Income" : budget ? "Budget" : "Expense",
      date: day,
      amount,
      currency: rand() < 0.9 ? "EUR" : pick(["USD", "GBP"]),
      category,
      account: budget ? "" : pick(ACCOUNTS),
      payee,
      tags: pick(TAGS),
    };
    if (!income && !budget && cents >= 2000 && rand() < 0.1) {
      const first = Math.floor(cents / 3);
      const fmt = (c: number) => `${Math.floor(c / 100)}.${pad(c % 100)}`;
      details.splits = JSON.stringify([
        { amount: fmt(first), category },
        { amount: fmt(cents - first), category: pick(EXPENSE) },
      ]);
    }
    const id = `note:${uuid(rand)}`;
    const title = budget
      ? `${category} budget`
      : `${payee || category} ${sentence(rand, 2).toLowerCase().replace(/\.$/, "")}`;
    recs.push({
      id,
      type: "item",
      slug: `${title
        .toLowerCase()
        .replace(/[^a-z0-9]+/g, "-")
        .replace(/^-|-$/g, "")}-${i}`,
      title,
      aliases: [],
      archived: rand() < 0.02 ? at : null,
      created: at,
      createdBy: "olin@mac",
      updated: at,
      updatedBy: "olin@mac",
      body: {
        folder: pick(folderIds),
        properties: [
          {
            id: "vanta-product-details",
            name: "Record details",
            type: "text",
            value: JSON.stringify(details),
          },
        ],
      },
    });
    if (rand() < 0.5) bodies.push([id, `# ${title}\n\n${sentence(rand, 10 + Math.floor(rand() * 120))}\n`]);
  }
  const notebook: NotebookDoc = {
    attachments: [],
    history: bodies.slice(0, 200).map(([note, text], i) => ({
      id: `rev-${i}`,
      note,
      title: "Earlier memo",
      body: text.slice(0, 400),
      at: "2026-02-01T10:00:00",
    })),
    templates: [
      {
        id: "csv-bank",
        name: "Bank export",
        body: JSON.stringify({ kind: "orlo-csv-mapping-v1", columns: { date: 0, amount: 3, payee: 1 } }),
      },
    ],
    views: [],
    bookmarks: [],
  };
  return { ...base, recs, bodies, notebook, meta: { ...base.meta, rev: count, writes: count } };
}

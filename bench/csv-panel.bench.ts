// The CSV review panel in Chromium against a 20,000-record vault: the longest
// main-thread task while it reads a 1,000-row bank file (decode, detect, read), while
// "Use detected settings" applies the detection, and while it builds the review.
// Chromium reports tasks over 50 ms; 0 means none was that long. Target: none over 100 ms.
//   npx vite build --logLevel warn && npx vitest run --config bench/csv-bank.vitest.config.ts
import { expect, it } from "vitest";
import { longestTaskDuring, benchPage } from "./interaction-harness";

const RECORDS = Number(process.env.CSV_BENCH_RECORDS ?? 20_000);

const bench = benchPage();

/** 1,000 rows as a German bank writes them, after three lines of account details, in Windows-1252. */
function bankStatement(): Buffer {
  const payees = ["Mercator", "Spar", "Petrol", "Lidl", "Müller", "Telekom", "Stadtwerke"];
  const lines = [
    "Kontoinhaber;Mara Novak",
    "Konto;DE44 5001 0517 5407 3249 31",
    "Zeitraum;2026",
    "Buchungstag;Verwendungszweck;Zahlungsempfänger;Betrag",
  ];
  for (let i = 0; i < 1000; i++) {
    const day = String(1 + (i % 28)).padStart(2, "0");
    const month = String(1 + (i % 12)).padStart(2, "0");
    const cents = 125 + ((i * 7919) % 250_000);
    const amount = `${i % 5 === 0 ? "" : "-"}${Math.floor(cents / 100).toLocaleString("de-DE")},${String(cents % 100).padStart(2, "0")}`;
    const payee = payees[i % payees.length] as string;
    lines.push(`${day}.${month}.2026;Zahlung ${i};${payee};${amount}`);
  }
  return Buffer.from(lines.join("\r\n"), "latin1");
}

it("CSV review panel: longest main-thread task at 20,000 records", async () => {
  const { page, records } = await bench.open({
    records: RECORDS,
    seed: 1,
    hash: "#/notes?library=all&view=expenses",
  });
  await page.getByRole("button", { name: "Import statement" }).click();
  const panel = page.getByRole("region", { name: "Import statement" });
  await panel.waitFor();

  const figures: Record<string, number> = {};
  const wall: Record<string, number> = {};
  const step = async (name: string, act: () => Promise<void>) => {
    const t0 = performance.now();
    figures[name] = await longestTaskDuring(page, act);
    wall[name] = performance.now() - t0 - 300;
  };
  await step("read the file", async () => {
    await panel.getByLabel("CSV file").setInputFiles({
      name: "konto.csv",
      mimeType: "text/csv",
      buffer: bankStatement(),
    });
    await panel.getByRole("button", { name: "Use detected settings" }).waitFor();
  });
  await step("use detected settings", async () => {
    await panel.getByRole("button", { name: "Use detected settings" }).click();
    await panel.getByRole("button", { name: "Review 1000 rows" }).waitFor();
  });
  await step("build the review", async () => {
    await panel.getByRole("button", { name: "Review 1000 rows" }).click();
    await panel.getByRole("heading", { name: "Review before importing" }).waitFor();
  });

  const lines = [
    `CSV review panel, 1,000-row file, ${records} records in the vault (target: no task over 100 ms)`,
  ];
  for (const name of Object.keys(figures)) {
    lines.push(
      `${name.padEnd(24)} longest task ${figures[name]!.toFixed(0).padStart(5)} ms   step ${wall[name]!.toFixed(0).padStart(6)} ms`,
    );
  }
  console.log(lines.join("\n"));
  expect(records).toBeGreaterThanOrEqual(RECORDS);
});

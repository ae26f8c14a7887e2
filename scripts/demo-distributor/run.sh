#!/usr/bin/env bash
# A demo distributor on this machine: an FTP server on 127.0.0.1 holding the
# files a distributor keeps for the demo client DEMO01 (branch 1), and a client
# data directory configured for it; then the main window opens. "Обновление"
# on "Сервис" hands over to a signed demo update module, which only records
# in the data directory's update-demo.log that it ran.
#
#   bash scripts/demo-distributor/run.sh [--no-window]
#
# Env: BUILD_DIR (default build-run), VELDANA_DATA_DIR (default
# ~/.local/share/veldana-client-demo). --no-window stops after the first
# configuration, one price update and one invoice download (what the window
# would show is printed).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
window=1
[[ "${1:-}" == "--no-window" ]] && window=0

build=${BUILD_DIR:-$root/build-run}
client="$build/src/app/veldana-client"
if [[ ! -x "$client" ]]; then
  bash "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDANA_TESTS=OFF -DVELDANA_BENCH=OFF
  cmake --build "$build"
fi
data=${VELDANA_DATA_DIR:-$HOME/.local/share/veldana-client-demo}
mkdir -p "$data"

# The distributor's files, in its code page, fresh on every run (a session
# deletes the announcement once it is stored; the client knows it when it
# comes again). The announcement is dated the first of the current month, so
# that the tab's period, this month up to today, lists it.
state=$(mktemp -d)
trap 'kill "${server:-}" "${desk:-}" "${sert:-}" 2>/dev/null || true; rm -rf "$state"' EXIT
mkdir -p "$state/tree/announcement" "$state/tree/log"
first_of_month=$(date +01.%m.%Y)
(cd "$here/tree" && find . -type f) | while read -r f; do
  iconv -f UTF-8 -t WINDOWS-1251 "$here/tree/$f" | sed -e "s/@FIRST_OF_MONTH@/$first_of_month/" -e 's/$/\r/' \
    > "$state/tree/$f"
done

# The price list of the demo client's category (3: Price2.abf).
"$client" --data-dir "$data" demo-price-archive --out "$state/tree/Price2.abf" --lines "${DEMO_PRICE_LINES:-3000}" \
  > /dev/null
# Three invoices for the demo client's branch, of goods from that price list,
# from the suppliers of the contractors file ("Получить накладные").
suppliers=$(cut -f1 "$here/tree/Contractors.abf" | paste -sd, -)
filial=$(cut -d';' -f9 "$here/tree/DEMO01_1.ini")
"$client" --data-dir "$data" demo-invoices --out "$state/tree" --for DEMO01_1 --suppliers "$suppliers" \
  --filial "$filial" --lines "${DEMO_PRICE_LINES:-3000}" > /dev/null

# The update module ("Обновление" on "Сервис"), signed with the demo key; the
# client starts it only once that signature checks out against the public
# key set below.
cp "$here/update/update.sh" "$state/tree/update.sh"
update_key=$("$client" --data-dir "$data" update-sign "$here/update/demo-signing.key" "$state/tree/update.sh" \
  | sed -n 's/^UpdatePublicKey=//p')

# A free port and a password made for this run only.
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
password=$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
/usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$port" -u demo -P "$password" -d "$state/tree" -w \
  > "$state/ftpd.log" 2>&1 &
server=$!
# The order desk answers each order with an acceptance marker, now and then a rejection.
/usr/bin/python3 "$here/accept-orders.py" "$state/tree" DEMO01_1 "${DEMO_ACCEPT_DELAY:-10}" &
desk=$!
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

# The certificate service ("Сертификат" on "Электронные накладные"): every
# product has a GIF certificate and a JPEG declaration.
"$client" --data-dir "$data" demo-certificates --out "$state/sert/img" > /dev/null
/usr/bin/python3 "$here/certificates.py" "$state/sert" > "$state/sert.port" 2> "$state/sert.log" &
sert=$!
for _ in $(seq 100); do
  [[ -s "$state/sert.port" ]] && break
  sleep 0.1
done
sert_port=$(head -1 "$state/sert.port")

"$client" --data-dir "$data" servers "CertificateService=http://127.0.0.1:$sert_port/" > /dev/null
# The demo distributor's help: an operator's viewer would listen here on port
# 5500 ("vncviewer -listen"); the site and contacts are placeholders.
"$client" --data-dir "$data" servers RemoteHelpHost=127.0.0.1 "SiteAddress=https://www.example.com/" \
  "RemoteSupportAddress=https://www.example.com/support" \
  "SupportContacts=Служба поддержки демо-поставщика: +7 (000) 000-00-00, support@example.com" > /dev/null
"$client" --data-dir "$data" servers UpdateModule=update.sh "UpdatePublicKey=$update_key" > /dev/null
# The distributor as its consignment notes name it (a placeholder OKPO code).
"$client" --data-dir "$data" servers DistributorOkpo=12345678 \
  "DistributorLine=ООО \"Вельдана-Фарм\", 634050, г. Томск, пр. Ленина, 1, тел. +7 (000) 000-00-00" > /dev/null
# The region's wholesale cap on vital drugs (a placeholder): with the retail
# caps of DEMO01_1.ini it makes the ceiling the invoice check holds prices to.
"$client" --data-dir "$data" servers jv_wholesale_cap=15 > /dev/null
"$client" --data-dir "$data" servers SFTP=0 DirectConnection=1 DirectFtpHost=127.0.0.1 "DirectFtpPort=$port" \
  DirectLogin=demo "DirectPassword=$password" > /dev/null
"$client" --data-dir "$data" configure --client DEMO01 --branch 1
if ((window)); then
  "$client" --data-dir "$data"
else
  "$client" --data-dir "$data" price-update
  "$client" --data-dir "$data" invoices-fetch
fi

<?php
// Stand-in for the game's mail script in tests. Logs each request's decoded
// values byte-exactly (hex) one line per request, then answers by the "to"
// value; php_web_server.h lists the answers.
$keys = ['from_id', 'password', 'to', 'subject', 'message'];
$fields = [strval($_SERVER['REMOTE_PORT'] ?? 0)];
foreach ($keys as $key) {
    $value = $_GET[$key] ?? '';
    $fields[] = is_string($value) ? bin2hex($value) : '';
}
file_put_contents(dirname(__DIR__) . '/requests.log', implode(' ', $fields) . "\n", FILE_APPEND | LOCK_EX);

header('Content-Type: text/plain; charset=windows-1252');
$success = 'Nachricht erfolgreich versendet';
$to = $_GET['to'] ?? '';
switch ($to) {
    case 'unbekannt':
        echo "OK\r\nEmpf\xE4nger unbekannt";
        break;
    case 'stumm':
        break;
    case 'zeilenende':
        echo "OK\r\n$success\r\n";
        break;
    case 'leerzeichen':
        echo "OK\r\n   $success";
        break;
    case 'fehler404':
        http_response_code(404);
        echo 'Seite nicht gefunden';
        break;
    case 'fehler500':
        http_response_code(500);
        echo "Interner Fehler\r\n$success";
        break;
    default:
        echo "OK\r\n$success";
}
